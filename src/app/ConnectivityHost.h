#pragma once

#include "catalogue/ScreenMode.h"

#include <QString>

#include <functional>

class ScreenTable;
class TabButton;
struct EpisodeState;

// What connectivity uses of the application: the shell's screen state and
// tabs, the screens the tabs choose, today's programme, the downloads, the
// player screen, the member account's first check, the ticker and notices.
class ConnectivityHost
{
public:
    virtual ~ConnectivityHost() = default;

    // The last feed tab; it decides the screen after reconnecting and after the player.
    [[nodiscard]] virtual ScreenMode lastmode() const = 0;
    // The screen in view.
    virtual void setMode(ScreenMode mode) = 0;
    virtual void setBusy(bool busy) = 0;
    // Marks this tab selected and the others unselected.
    virtual void selectTab(TabButton* tab) = 0;
    // The settings panel and the refresh view close, with the settings tab's mark.
    virtual void closePanels() = 0;
    // The screens the tabs choose, by their mode.
    [[nodiscard]] virtual const ScreenTable& screenTable() const = 0;

    // Today's programme and the episode in the player.
    [[nodiscard]] virtual const EpisodeState& episodeState() const = 0;
    // Asks for today's feed again.
    virtual void requestTodayFeed() = 0;

    // The downloaded files in the storage directory are counted afresh.
    virtual void rescanDownloadedFiles() = 0;
    // A download waiting for the network has its answer now.
    virtual void downloadsNetworkChanged() = 0;
    // The network is back: a download it interrupted starts again or is reset.
    virtual void resumeDownload() = 0;
    // Reads the bookmarks for the offline list; the list shows once they are read.
    virtual void readOfflineDownloads() = 0;
    // Read the bookmarks and the known GUIDs again, without any change on screen.
    virtual void rereadDownloads() = 0;
    virtual void rereadGUIDs() = 0;
    // Episode files that lost their bookmarks while offline are looked up now.
    virtual void lookUpOrphanFilesOnline() = 0;

    // The player panel: whether it shows, plays a downloaded file or still buffers a stream.
    [[nodiscard]] virtual bool playerShown() const = 0;
    [[nodiscard]] virtual bool playingDownloadedFile() const = 0;
    [[nodiscard]] virtual bool streamBuffering() const = 0;
    // Closes the panel over a stream the lost connection cut off; it returns through loadData(true).
    virtual void closeLostStream() = 0;

    // The member account's first check.
    [[nodiscard]] virtual bool firstRun() const = 0;
    [[nodiscard]] virtual bool userCheckComplete() const = 0;
    virtual void startFirstRunCheck() = 0;

    // The ticker: whether announcements were fetched, its start with the
    // built-in list (start-up's too), and the fetch of the announcements.
    [[nodiscard]] virtual bool announcementsFetched() const = 0;
    virtual void openBuiltinTicker() = 0;
    virtual void fetchAnnouncements() = 0;

    // The layout's screenMode has changed.
    virtual void connectionChanged() = 0;
    // A vibration, then a one-button dialog; onDismissed runs when it is dismissed.
    virtual void showFailure(const QString& title, const QString& message, const QString& button,
                             std::function<void()> onDismissed) = 0;
};
