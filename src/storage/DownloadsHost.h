#pragma once

#include "catalogue/ScreenMode.h"
#include "player/Heard.h"

#include <QHash>

#include <QString>

#include <functional>
#include <optional>

class PodcastRecord;
class TabButton;
struct BookmarkRow;
struct EpisodeState;

// What the downloads use of the application.
class DownloadsHost
{
public:
    virtual ~DownloadsHost() = default;

    // The shell's state.
    [[nodiscard]] virtual bool isConnected() const = 0;
    virtual void setBusy(bool busy) = 0;
    // The screen in view.
    [[nodiscard]] virtual ScreenMode mode() const = 0;
    virtual void setMode(ScreenMode mode) = 0;
    // The first handling of today's feed is over.
    virtual void clearFirstLoad() = 0;
    // More than 60 MB are free.
    [[nodiscard]] virtual bool roomForDownload() const = 0;
    // The footer's line while no auto download runs.
    [[nodiscard]] virtual QString footerLine() const = 0;
    // The offline notice over the downloaded list.
    [[nodiscard]] virtual QString offlineText() const = 0;
    virtual void showFailure(const QString& title, const QString& message, const QString& button,
                             std::function<void()> onDismissed) = 0;

    // Today's programme and the episode in the player.
    [[nodiscard]] virtual const EpisodeState& episodeState() const = 0;

    // The tab switch to the downloaded list: false when the tabs may not switch now.
    [[nodiscard]] virtual bool switchDownloadedTab() = 0;
    // Marks this tab selected and the others unselected.
    virtual void selectTab(TabButton* tab) = 0;
    // A list load expects this many rows to report their picture.
    virtual void expectRows(int rows) = 0;

    // Plays a downloaded episode.
    virtual void playDownloaded(const BookmarkRow& row) = 0;
    // The episode's record by the lookup of its GUID, for its bookmark; nullopt when it is not found.
    virtual void lookUpStoredEpisode(const QString& guid, std::function<void(std::optional<PodcastRecord>)> done) = 0;
    // The episode that ended while a download ran ends now.
    virtual void endWaitingEpisode() = 0;
    // The download state is clear again.
    virtual void downloadReleased() = 0;
    // What was heard of each episode with something kept, by GUID.
    [[nodiscard]] virtual QHash<QString, Heard> heardAll() const = 0;
};
