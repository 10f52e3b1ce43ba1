/*
 * Follows a download of the player's episode from downloadThis() to its end: progress in the
 * panel, the file and the bookmark, refusals, failures and changes of network. PlayerDownloadTest
 * tests the downloads with a host of its own, PlayerDownloadAppTest within the whole application.
 * The tests hold the other end of the transfer: they call progress, complete or fail with the id
 * of a started download and advance a clock by hand for the waits. A download that has ended must
 * leave label, bar, state and listeners as before it, which expectPlayerIdle checks in one place.
 */
#include "support/AppFixture.h"
#include "support/DownloadsFixture.h"
#include "support/FeedXml.h"
#include "support/RefusingDatabase.h"

#include "episodes/RecordBuilding.h"
#include "platform/XmlDecoder.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>

namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");
const QString kToday = QStringLiteral("DBD-20261223");
const QString kOther = QStringLiteral("FIR-20261218");
const QString kOtherLink = QStringLiteral("http://127.0.0.1:8390/audio/fir-1.mp4");

// Whether the manager still has listeners of a player download.
bool listeningToPlayer(const downloadmanager& m)
{
    return m.listenerCount(QStringLiteral("downloadcomplete")) + m.listenerCount(QStringLiteral("onprogress"))
               + m.listenerCount(QStringLiteral("downloaderror"))
           > 0;
}

// The player's download area and the download state when no player download runs.
void expectPlayerIdle(const PlayerPanelControls& p, const DownloadState& state, const downloadmanager& m, const char* where)
{
    // Names the calling step in a failure message, as several tests share these checks.
    SCOPED_TRACE(where);
    EXPECT_TRUE(p.downbut()->visible());
    EXPECT_EQ(p.dlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_EQ(p.downloadbar()->fraction(), 0);
    EXPECT_FALSE(state.isDownloading());
    EXPECT_EQ(state.active, std::nullopt);
    EXPECT_FALSE(listeningToPlayer(m));
}

// The downloads on their own: today's feed has been handled.
class PlayerDownloadTest : public DownloadsFixture
{
protected:
    void SetUp() override
    {
        DownloadsFixture::SetUp();
        offerToday();
    }
    // Another episode in the player, streamed.
    void openOther()
    {
        FeedItemSpec item;
        item.guid = kOther;
        item.link = kOtherLink;
        openInPlayer(item);
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_EQ(host.episodes.chosenPodcast.myguid(), kOther);
    }
    void expectIdle(const char* where) { expectPlayerIdle(panel, downloads->state(), *manager, where); }
};

// The whole application: the wiring of the shell's state and services into the downloads.
class PlayerDownloadAppTest : public AppFixture
{
protected:
    void SetUp() override
    {
        start();
        // The answer puts today's episode into the player, which is what downloadThis() then
        // fetches.
        answer(kTodayPath, todayFeedXml());
    }
    void expectIdle(const char* where) { expectPlayerIdle(*app->playerPanel(), app->downloads(), app->downloadManager(), where); }
};

TEST_F(PlayerDownloadAppTest, StartsOnlyWithMoreThan60MegabytesFree)
{
    struct Case
    {
        double freeMb;
        bool starts;
    };
    // Whole megabytes, halves going up: 60.5 counts as 61.
    const Case cases[] = {{60, false}, {60.49, false}, {60.5, true}, {61, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeMb);
        // A fresh application for each case: the download begun at 60.5 still runs when the case
        // of 61 comes.
        start();
        answer(kTodayPath, todayFeedXml());
        fakes.storage.setFreeMegabytes(c.freeMb);
        const qsizetype starts = fakes.downloader.starts().size();
        const size_t dialogs = fakes.device.dialogs().posted().size();
        app->downloadThis();
        EXPECT_EQ(fakes.downloader.starts().size() - starts, c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(fakes.downloader.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
            // The file is named after the episode's GUID, not after the link.
            EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(u'/' + kToday + QStringLiteral(".mp4")));
            EXPECT_TRUE(app->downloads().isDownloading());
            EXPECT_EQ(app->downloads().active, DownloadKind::player);
            EXPECT_FALSE(app->playerPanel()->downbut()->visible());
            EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOADING"));
            EXPECT_EQ(fakes.device.dialogs().posted().size(), dialogs);
        } else {
            ASSERT_EQ(fakes.device.dialogs().posted().size(), dialogs + 1);
            const DialogRequest& d = fakes.device.dialogs().posted().back();
            EXPECT_EQ(d.title, QStringLiteral("Download Failed!"));
            EXPECT_EQ(d.message, QStringLiteral("This podcast can not be downloaded because you are low on disk space. "
                                                "Please free up space to continue downloading.  "));
            EXPECT_EQ(d.buttons, QStringList{QStringLiteral("OK")});
            expectIdle("refused");
        }
    }
}

TEST_F(PlayerDownloadAppTest, WithoutAConnectionNothingStartsAndTheControlsStay)
{
    // The feed was answered in SetUp, so the episode is there and the connection alone stops the
    // download.
    fakes.device.reachability().setReachable(false);
    const size_t vibrations = fakes.device.vibrations().size();
    const size_t dialogs = fakes.device.dialogs().posted().size();
    app->downloadThis();
    EXPECT_TRUE(fakes.downloader.starts().isEmpty());
    ASSERT_EQ(fakes.device.dialogs().posted().size(), dialogs + 1);
    EXPECT_EQ(fakes.device.dialogs().posted().back().title, QStringLiteral("No Internet Detected!"));
    EXPECT_EQ(fakes.device.dialogs().posted().back().message, QStringLiteral("You must be connected to the internet to download.  "));
    ASSERT_EQ(fakes.device.vibrations().size(), vibrations + 1);
    EXPECT_EQ(fakes.device.vibrations().back(), 0.5);
    expectIdle("no connection");
}

TEST_F(PlayerDownloadTest, ProgressFillsTheAreaAndAnUnknownLengthLeavesItEmpty)
{
    downloads->downloadThis();
    const auto id = downloader.last().id;
    struct Step
    {
        qint64 loaded;
        qint64 total;
        double fraction;
    };
    // 2/3 is 66.67 %, rounded by the manager to 67; 1/3 gives 33.
    const Step steps[] = {{50, 100, 0.5}, {2, 3, 0.67}, {1, 3, 0.33}, {1000, -1, 0}, {100, 100, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.loaded);
        // Hidden before each step, so that its being visible shows that the report brought it up,
        // even with the unknown total of -1. That step also takes the fraction from 0.33 back to
        // 0.
        panel.downloadbar()->hide();
        ASSERT_TRUE(downloader.progress(id, s.loaded, s.total));
        EXPECT_DOUBLE_EQ(panel.downloadbar()->fraction(), s.fraction);
        EXPECT_TRUE(panel.downloadbar()->visible());
    }
}

TEST_F(PlayerDownloadTest, ACompletedDownloadBecomesABookmarkOfTheEpisodeInThePlayer)
{
    // An episode other than today's, so that the today control has to stay as it is.
    openOther();
    // A copy, so the bookmark is compared with the record as it was when the download began.
    const PodcastRecord episode = host.episodes.chosenPodcast;
    const QString todayLabel = today.tdlabel()->text();
    downloads->downloadThis();
    EXPECT_EQ(downloader.last().url.toString(), kOtherLink);
    ASSERT_TRUE(downloader.complete(downloader.last().id, QByteArray("fireside audio")));

    EXPECT_EQ(fileOf(kOther), QByteArray("fireside audio"));
    const QList<BookmarkEntry>& stored = db->getbookmarkCollection();
    ASSERT_EQ(stored.size(), 1);
    // Compares only the row part that both sides share, without what BookmarkEntry adds to it.
    EXPECT_EQ(static_cast<const BookmarkRow&>(stored.first()), bookmarkFromRecord(episode));
    EXPECT_TRUE(db->checkMatch(kOther)) << "the GUIDs were read again";
    EXPECT_FALSE(panel.downloadarea()->visible());
    EXPECT_TRUE(panel.downbut()->visible());
    EXPECT_FALSE(downloads->state().isDownloading());
    EXPECT_EQ(downloads->state().active, std::nullopt);
    EXPECT_FALSE(listeningToPlayer(*manager));
    // The listener for the stored bookmark must go as well, or a later bookmark would reach it.
    EXPECT_EQ(db->listenerCount(QStringLiteral("bookmarkadded")), 0);
    EXPECT_EQ(today.tdlabel()->text(), todayLabel) << "another episode leaves today's control alone";
}

TEST_F(PlayerDownloadTest, DownloadingTodaysEpisodeInThePlayerAlsoMarksTheTodayControl)
{
    // The today feed has put today's episode into the player's record.
    ASSERT_EQ(host.episodes.chosenPodcast.myguid(), kToday);
    ASSERT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    // Given a value and shown beforehand, so that the reset and the hiding can be seen.
    today.todaydownloadbar()->setFraction(0.4);
    today.todaydownloadbar()->show();
    downloads->downloadThis();
    ASSERT_TRUE(downloader.complete(downloader.last().id, QByteArray("today audio")));
    EXPECT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_FALSE(today.tdownbut()->visible());
    EXPECT_FALSE(today.todaydownloadbar()->visible());
    EXPECT_EQ(today.todaydownloadbar()->fraction(), 0);
}

TEST_F(PlayerDownloadTest, AFailureWithTheNetworkUpReleasesTheStateAndTheArea)
{
    // The kinds run one after another in the same fixture, so each round also shows that the
    // failure before it left the way free for a new download.
    const DownloadFailureKind kinds[] = {DownloadFailureKind::Network, DownloadFailureKind::Stalled,
                                         DownloadFailureKind::Incomplete, DownloadFailureKind::HttpStatus,
                                         DownloadFailureKind::WriteFailed};
    for (const DownloadFailureKind kind : kinds) {
        SCOPED_TRACE(int(kind));
        host.busy = true;
        const size_t failures = host.failures.size();
        downloads->downloadThis();
        ASSERT_TRUE(downloader.progress(downloader.last().id, 30, 100));
        ASSERT_TRUE(downloader.fail(downloader.last().id, {kind, 0}));
        // The three kinds of cut-off transfer are held for 5,000 ms: at 4,999 the state is still
        // taken, one more millisecond ends it. HttpStatus and WriteFailed end at once.
        if (kind == DownloadFailureKind::Network || kind == DownloadFailureKind::Stalled || kind == DownloadFailureKind::Incomplete) {
            // A transfer the network cut off may see the network change next: it waits five seconds for that.
            clock.advance(4999);
            EXPECT_TRUE(downloads->state().isDownloading());
            clock.advance(1);
        }
        expectIdle("after the failure");
        EXPECT_FALSE(panel.downloadbar()->visible());
        EXPECT_FALSE(host.busy);
        ASSERT_EQ(host.failures.size(), failures + 1);
        EXPECT_EQ(host.failures.back().title, QStringLiteral("Download Failed!"));
    }
}

TEST_F(PlayerDownloadTest, AChangeOfNetworkEndsTheWaitOfACutOffDownload)
{
    downloads->downloadThis();
    ASSERT_TRUE(downloader.fail(downloader.last().id, {DownloadFailureKind::Network, 0}));
    // Comes within the five seconds and calls off their end: a minute later the download is still
    // held and no failure was shown.
    downloads->networkChanged();
    clock.advance(60000);
    EXPECT_EQ(downloads->state().active, DownloadKind::player) << "the connectivity handler decides now";
    EXPECT_TRUE(host.failures.empty());
}

TEST_F(PlayerDownloadAppTest, ANetworkFailureJustBeforeTheNetworkGoesIsRestartedWhenItReturns)
{
    app->downloadToday();
    const auto first = fakes.downloader.last().id;
    ASSERT_TRUE(fakes.downloader.fail(first, {DownloadFailureKind::Network, 0}));
    // Half a second is inside the five-second wait, so the loss of the network finds the download
    // still held. A minute offline does not release it, and the return begins a new transfer with
    // a new id.
    fakes.clock.advance(500);
    fakes.device.reachability().setReachable(false);
    fakes.clock.advance(60000);
    EXPECT_TRUE(app->downloads().isDownloading()) << "still waiting for the network";
    fakes.device.reachability().setReachable(true);
    EXPECT_NE(fakes.downloader.last().id, first) << "the download starts again";
    EXPECT_EQ(app->downloads().active, DownloadKind::today);
    EXPECT_TRUE(app->downloads().isDownloading());
}

TEST_F(PlayerDownloadTest, AFailedAutoDownloadLeavesTheBusyStateOfAnotherRequest)
{
    // The auto download: the today listeners and a transfer, with the download state clear.
    downloads->listenToTodayDownload();
    manager->createTodayLoader(host.episodes.todayPodcast->mylink(), kToday);
    const auto autoDownload = downloader.last().id;
    // The clear state is the difference from a failed player download, which holds the state and
    // does clear the busy flag when it ends.
    ASSERT_EQ(downloads->state().active, std::nullopt);
    host.busy = true; // a lookup runs
    ASSERT_TRUE(downloader.fail(autoDownload, {DownloadFailureKind::HttpStatus, 404}));
    EXPECT_TRUE(host.busy);
    EXPECT_EQ(failureTitles(), QStringList{QStringLiteral("Download Failed!")});
    EXPECT_EQ(manager->listenerCount(QStringLiteral("todaydownloadcomplete")), 0);
}

TEST_F(PlayerDownloadTest, ALostConnectionKeepsTheDownloadPendingForTheConnectivityHandler)
{
    downloads->downloadThis();
    // The app has heard that the network is gone (the device's answer may still lag).
    host.connected = false;
    ASSERT_TRUE(downloader.fail(downloader.last().id, {DownloadFailureKind::Network, 0}));
    EXPECT_TRUE(downloads->state().isDownloading());
    EXPECT_EQ(downloads->state().active, DownloadKind::player);
    EXPECT_EQ(panel.dlabel()->text(), QStringLiteral("DOWNLOADING"));
    EXPECT_TRUE(listeningToPlayer(*manager));
    clock.advance(60000);
    EXPECT_TRUE(downloads->state().isDownloading()) << "no grace period runs without a network";

    // A refusal by the server is no matter of the connection: it never ends by itself.
    host.connected = true;
    // Starting needs the connection, so it is switched on for the start and off again before the
    // refusal.
    downloads->downloadThis();
    host.connected = false;
    ASSERT_TRUE(downloader.fail(downloader.last().id, {DownloadFailureKind::HttpStatus, 404}));
    expectIdle("refused by the server");
}

TEST_F(PlayerDownloadAppTest, StartingDuringTheAutoDownloadEndsItsTransferAndItsBusyLook)
{
    start();
    // Must be set between the start and the answer, because the feed's arrival begins the auto
    // download.
    app->setAutoDownload(true);
    answer(kTodayPath, todayFeedXml());
    // Kept now, since last() means the player's own transfer after downloadThis().
    const auto autoId = fakes.downloader.last().id;
    ASSERT_TRUE(fakes.downloader.progress(autoId, 10, 100));
    ASSERT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADING"));

    app->downloadThis();
    EXPECT_TRUE(fakes.downloader.cancelled().contains(autoId));
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(app->today()->playTodayButton()->visible());
    EXPECT_FALSE(app->today()->todaydownloadbar()->visible());
    EXPECT_NE(app->shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
    EXPECT_EQ(app->downloadManager().listenerCount(QStringLiteral("todaydownloadcomplete")), 0);
    EXPECT_EQ(app->downloads().active, DownloadKind::player);
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("audio")));
    // The player holds today's episode, so its completion marks the today control too.
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_EQ(app->downloads().active, std::nullopt);
}

TEST_F(PlayerDownloadAppTest, WhileItRunsTheDownloadedListDoesNotOpen)
{
    app->downloadThis();
    app->loadBookMarks();
    EXPECT_EQ(app->state().mode, ScreenMode::today);
    EXPECT_FALSE(app->catalogue()->bookmarkList()->visible());
}

TEST_F(PlayerDownloadTest, ABookmarkTheDatabaseRefusesStillEndsTheDownload)
{
    // Refuses just the statement that stores a bookmark; the opener lets the other statements
    // through.
    start(RefusingDatabase::opener(
        [](const QString& statement) { return statement.startsWith(QStringLiteral("INSERT INTO radiobookmarks")); }));
    downloads->downloadThis();
    ASSERT_TRUE(downloader.complete(downloader.last().id, QByteArray("audio")));
    // Without a stored row no bookmark is reported, so the download has to end without waiting for
    // that.
    EXPECT_TRUE(db->getbookmarkCollection().isEmpty());
    EXPECT_EQ(db->listenerCount(QStringLiteral("bookmarkadded")), 0);
    expectIdle("unconfirmed bookmark");
}

TEST_F(PlayerDownloadTest, TheEndOfAnEpisodeWaitsForTheDownloadAndRunsOnceAfterIt)
{
    downloads->downloadThis();
    // Notes that the episode ended while the download runs; the completion must release it later.
    downloads->deferPlayEnd();
    const int releases = host.releases;
    ASSERT_TRUE(downloader.complete(downloader.last().id, QByteArray("audio")));
    EXPECT_EQ(host.releases, releases + 1) << "the sleep timer hears of it";
    EXPECT_EQ(host.endedEpisodes, 0) << "not inside the download's own steps";
    // The completion only queued the end of the episode; running the clock's pending work carries
    // it out.
    clock.runPending();
    EXPECT_EQ(host.endedEpisodes, 1);
    // A second release has no deferred end left, so the count stays at 1.
    downloads->releaseDownload();
    clock.runPending();
    EXPECT_EQ(host.endedEpisodes, 1);
}

} // namespace
