#pragma once

#include "episodes/PodcastRecord.h"
#include "storage/DownloadState.h"
#include "storage/DownloadsHost.h"
#include "storage/OrphanFiles.h"

#include <QString>
#include <QStringList>

#include <memory>

class AudioFileProbe;
class CatalogueControls;
class Clock;
enum class HttpFailureKind;
class DeviceServices;
class PlayerPanelControls;
class Screen;
class ShellControls;
class Timer;
class TodayControls;
class datamanager;
class downloadmanager;
struct BookmarkEntry;

// The user's downloads: the today download and the player download into the
// storage directory, each ending in a bookmark of the database; the
// downloaded list of those bookmarks, and deletion from it. The manager
// carries one transfer, so one download runs at a time.
class Downloads
{
public:
    struct Services
    {
        Clock& clock;
        DeviceServices& device;
        Screen& screen;
        AudioFileProbe& audioProbe;
    };
    // The controls the downloads write.
    struct Controls
    {
        ShellControls& shell;
        TodayControls& today;
        CatalogueControls& catalogue;
        PlayerPanelControls& playerPanel;
    };

    Downloads(Services services, datamanager& db, downloadmanager& manager, Controls controls, DownloadsHost& host);
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    [[nodiscard]] const DownloadState& state() const { return m_state; }

    // The player download of the episode in the player, and its listeners.
    void downloadThis();
    void doOnProgress();
    void doFileComplete();
    void bookMarkAdded();

    // The today download of today's episode, and its listeners.
    void downloadToday();
    // Attaches the today download's three listeners; the auto download starts its transfer with them.
    void listenToTodayDownload();
    void doOnTodayProgress();
    void doTodayFileComplete();
    void todayBookMarkAdded();
    // The today download control: DOWNLOADED when today's file is there, otherwise DOWNLOAD.
    void setTodayControlByFile();

    void doFileError();
    // A download whose episode could not be looked up fails before any transfer.
    void failUnfetched(HttpFailureKind kind);
    // The download state is clear again; an end of episode that waited for it now runs.
    void releaseDownload();
    // The episode has ended while a download runs: its end waits for the download.
    void deferPlayEnd();
    // A download waiting for the network has its answer now.
    void networkChanged();
    // The network is back: a today download starts again, a player download is reset.
    void resumeDownload();

    // The downloaded list, online (bmarksRead) and offline (servicemarksRead).
    void loadBookMarks();
    void bmarksRead();
    void servicemarksRead();
    // Reads the bookmarks for the offline list.
    void readServicemarks();
    // Reads the bookmarks again without any change on screen.
    void rereadBookmarks();
    void onMyReRead();
    // After every read of the bookmarks: the downloaded tab works whenever one is stored.
    void enableDownloadedTab();
    // The screen's height or what was heard changed: the rows shown are made afresh.
    void refreshBookmarkRows();
    // The buttons of a downloaded row; index is the row's place in bookmarkList.
    void playBookmark(int index);
    void requestDelete(int index);
    void deleteBookmark(const QString& guid);
    void handleDelete();
    // At start-up: tells the user when a damaged database was set aside for a new one.
    void reportReplacedDatabase();
    // At start-up: an episode file without a bookmark gets a stand-in row, so it is listed.
    void listOrphanFiles() { m_orphans.listOrphanFiles(); }
    // Online: the stand-ins are looked up by their GUIDs for their own rows.
    void lookUpOrphanFiles() { m_orphans.lookUpStandIns(); }

private:
    // Shows "Download Failed!" and answers true when 60 MB or less are free.
    [[nodiscard]] bool refuseForLowSpace();
    [[nodiscard]] double downloadFraction() const;
    [[nodiscard]] bool networkUp() const;
    void showFailure(const QString& title, const QString& message);
    // Says how a download of the episode ended: "Download finished" or "Download failed".
    void announceEnd(const QString& outcome, const PodcastRecord* episode);
    // A download that failed for good: its state and listeners are released.
    void endFailedDownload();
    // The grace period of a download cut off while the network stayed up has run out.
    void endCutOffDownload();
    // Detach a kind's listeners and put its download control back to its idle look.
    void endTodayDownload();
    void endPlayerDownload();
    // A player download that the outage cut off ends without a file.
    void resetDownloadState();
    void showBookmarkRows();
    // Rows of episode files were stored: the list shown shows them.
    void showAdoptedFiles();
    // The bookmark behind a row of bookmarkList as last read, or null.
    [[nodiscard]] const BookmarkEntry* shownBookmark(int index) const;

    // How long a download cut off by the network waits for a change of
    // network: the reachability's poll and settling, with room to spare.
    static constexpr int kCutOffGraceMs = 5000;

    Clock& m_clock;
    DeviceServices& m_device;
    Screen& m_screen;
    datamanager& m_db;
    downloadmanager& m_manager;
    ShellControls& m_shell;
    TodayControls& m_today;
    CatalogueControls& m_catalogue;
    PlayerPanelControls& m_panel;
    DownloadsHost& m_host;

    DownloadState m_state;
    // The episode of the player download started last: its bookmark goes with its file.
    PodcastRecord m_playerDownload;
    // The episode ended while a download ran: its end waits for the download.
    bool m_playEndPending = false;
    std::unique_ptr<Timer> m_cutOffTimer;
    // The GUIDs behind the rows of bookmarkList, in their order.
    QStringList m_shownBookmarks;
    OrphanFiles m_orphans;
};
