/*
 * Drives the player's episode download against fakes, from the free-space and connection checks
 * through progress to completion, failure or the takeover of a running transfer. SetUp starts the
 * app and answers the today feed, so the player's record already holds an episode and downloadThis
 * can be called at once. The tests then steer the transfer by the id of the fake downloader's last
 * start, and read the outcome from the player panel, the download state and the listeners left on
 * the download manager. A test that needs another setting or database changes it and starts the
 * app or feeds it again, since the feed is what sets the episode up.
 */
#include "support/AppFixture.h"
#include "support/FeedXml.h"
#include "support/RefusingDatabase.h"

#include "episodes/RecordBuilding.h"
#include "platform/XmlDecoder.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>

namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");
// Has to equal the GUID that todayFeedXml() gives its default item: the finished file is named
// after it, and a test asserts that the player's record carries it.
const QString kToday = QStringLiteral("DBD-20261223");
const QString kOther = QStringLiteral("FIR-20261218");
const QString kOtherLink = QStringLiteral("http://127.0.0.1:8390/audio/fir-1.mp4");

class PlayerDownloadTest : public AppFixture
{
protected:
    void SetUp() override
    {
        start();
        answer(kTodayPath, todayFeedXml());
    }
    // Streams another episode in the player, as its lookup does.
    void openOther()
    {
        // The same item serves the play request and the feed that answers its lookup, so both name
        // one episode.
        FeedItemSpec item;
        item.guid = kOther;
        item.link = kOtherLink;
        app->requestPlay(XmlDecoder().decode(todayFeedXml(item)).root.child(u"channel").child(u"item"));
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {item})));
        // A failed ASSERT in a helper leaves only the helper, not the calling test, which would go
        // on with today's episode still in the player.
        ASSERT_EQ(app->episodes().chosenPodcast.myguid(), kOther);
    }
    // True while at least one of the three listeners is registered. A false result therefore
    // proves that all three are gone, while a true one doesn't prove that all are there.
    [[nodiscard]] bool listening() const
    {
        const downloadmanager& m = app->downloadManager();
        CORVANE_Radio_a* a = app.get();
        return m.hasEventListener(QStringLiteral("downloadcomplete"), a, &CORVANE_Radio_a::doFileComplete)
            || m.hasEventListener(QStringLiteral("onprogress"), a, &CORVANE_Radio_a::doOnProgress)
            || m.hasEventListener(QStringLiteral("downloaderror"), a, &CORVANE_Radio_a::doFileError);
    }
    // The player's download area and the app's state when no player download runs.
    void expectIdle(const char* where)
    {
        SCOPED_TRACE(where);
        const PlayerPanelControls& p = *app->playerPanel();
        EXPECT_TRUE(p.downbut()->visible());
        EXPECT_EQ(p.dlabel()->text(), QStringLiteral("DOWNLOAD"));
        EXPECT_EQ(p.downloadbar()->fraction(), 0);
        EXPECT_FALSE(app->downloads().isDownloading);
        EXPECT_FALSE(app->downloads().downloadInProgress);
        EXPECT_EQ(app->downloads().downloadType, QStringLiteral("none"));
        EXPECT_FALSE(listening());
    }
    // Gives an empty array both for a file that can't be opened and for an empty one, so compare
    // it with content that isn't empty.
    [[nodiscard]] QByteArray fileOf(const QString& guid) const
    {
        QFile file(fakes.storage.directory() + u'/' + guid + QStringLiteral(".mp4"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PlayerDownloadTest, StartsOnlyWithMoreThan60MegabytesFree)
{
    struct Case
    {
        double freeMb;
        bool starts;
    };
    // Whole megabytes, halves going up: 60.5 counts as 61.
    const Case cases[] = {{60, false}, {60.49, false}, {60.5, true}, {61, true}};
    // The rounded figure has to exceed 60: 60.49 becomes 60 and is refused, 60.5 becomes 61 and
    // passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeMb);
        // Each case starts the app afresh, so a download begun by an accepted case is not still
        // running when the next one asks for its own.
        start();
        answer(kTodayPath, todayFeedXml());
        fakes.storage.setFreeMegabytes(c.freeMb);
        // The counts are taken after the start and compared as differences, so entries from
        // earlier cases don't matter.
        const qsizetype starts = fakes.downloader.starts().size();
        const size_t dialogs = fakes.device.dialogs().posted().size();
        app->downloadThis();
        EXPECT_EQ(fakes.downloader.starts().size() - starts, c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(fakes.downloader.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
            EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(u'/' + kToday + QStringLiteral(".mp4")));
            EXPECT_TRUE(app->downloads().isDownloading);
            EXPECT_TRUE(app->downloads().downloadInProgress);
            EXPECT_EQ(app->downloads().downloadType, QStringLiteral("player"));
            EXPECT_FALSE(app->playerPanel()->downbut()->visible());
            EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOADING"));
            EXPECT_EQ(fakes.device.dialogs().posted().size(), dialogs);
        } else {
            ASSERT_EQ(fakes.device.dialogs().posted().size(), dialogs + 1);
            const DialogRequest& d = fakes.device.dialogs().posted().back();
            EXPECT_EQ(d.title, QStringLiteral("Download Failed!"));
            // The comparison is exact, including the two spaces that end the message.
            EXPECT_EQ(d.message, QStringLiteral("This podcast can not be downloaded because you are low on disk space. "
                                                "Please free up space to continue downloading.  "));
            EXPECT_EQ(d.buttons, QStringList{QStringLiteral("OK")});
            expectIdle("refused");
        }
    }
}

TEST_F(PlayerDownloadTest, WithoutAConnectionNothingStartsAndTheControlsStay)
{
    // Only the app's own flag is changed here. The fake reachability stays as it was, so the
    // refusal comes from the flag.
    app->state().isConnected = false;
    const size_t vibrations = fakes.device.vibrations().size();
    app->downloadThis();
    EXPECT_TRUE(fakes.downloader.starts().isEmpty());
    ASSERT_EQ(fakes.device.dialogs().posted().size(), 1u);
    EXPECT_EQ(fakes.device.dialogs().posted().back().title, QStringLiteral("No Internet Detected!"));
    EXPECT_EQ(fakes.device.dialogs().posted().back().message, QStringLiteral("You must be connected to the internet to download.  "));
    ASSERT_EQ(fakes.device.vibrations().size(), vibrations + 1);
    EXPECT_EQ(fakes.device.vibrations().back(), 0.5);
    expectIdle("no connection");
}

TEST_F(PlayerDownloadTest, ProgressFillsTheAreaAndAnUnknownLengthLeavesItEmpty)
{
    app->downloadThis();
    // The id is kept because every step reports on this one transfer.
    const auto id = fakes.downloader.last().id;
    struct Step
    {
        qint64 loaded;
        qint64 total;
        double fraction;
    };
    // 2/3 is 66.67 %, rounded by the manager to 67; 1/3 gives 33.
    const Step steps[] = {{50, 100, 0.5}, {2, 3, 0.67}, {1, 3, 0.33}, {1000, -1, 0}, {100, 100, 1}};
    // The steps are deliberately not ascending: the bar goes from 0.67 back to 0.33 and from there
    // to 0, so each event has to set the fraction anew from its own numbers.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.loaded);
        // Hidden before each event, so that a visible bar afterwards proves this event showed it,
        // even when the total is -1.
        app->playerPanel()->downloadbar()->hide();
        ASSERT_TRUE(fakes.downloader.progress(id, s.loaded, s.total));
        EXPECT_DOUBLE_EQ(app->playerPanel()->downloadbar()->fraction(), s.fraction);
        EXPECT_TRUE(app->playerPanel()->downloadbar()->visible());
    }
}

TEST_F(PlayerDownloadTest, ACompletedDownloadBecomesABookmarkOfTheEpisodeInThePlayer)
{
    openOther();
    // Taken before the download starts, so the bookmark is compared with the episode as it stood
    // in the player at that moment.
    const PodcastRecord episode = app->episodes().chosenPodcast;
    const QString todayLabel = app->today()->tdlabel()->text();
    app->downloadThis();
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("fireside audio")));

    EXPECT_EQ(fileOf(kOther), QByteArray("fireside audio"));
    const QList<BookmarkEntry>& stored = app->database().getbookmarkCollection();
    ASSERT_EQ(stored.size(), 1);
    // Compared as a plain BookmarkRow, so whatever BookmarkEntry holds beyond the row plays no
    // part.
    EXPECT_EQ(static_cast<const BookmarkRow&>(stored.first()), bookmarkFromRecord(episode));
    EXPECT_TRUE(app->database().checkMatch(kOther)) << "the GUIDs were read again";
    EXPECT_FALSE(app->playerPanel()->downloadarea()->visible());
    EXPECT_TRUE(app->playerPanel()->downbut()->visible());
    EXPECT_FALSE(app->downloads().isDownloading);
    EXPECT_EQ(app->downloads().downloadType, QStringLiteral("none"));
    EXPECT_FALSE(listening());
    // The listener lasts for one bookmark only. Left in place, it would run bookMarkAdded again
    // for a later bookmark.
    EXPECT_FALSE(app->database().hasEventListener(QStringLiteral("bookmarkadded"), app.get(), &CORVANE_Radio_a::bookMarkAdded));
    EXPECT_EQ(app->today()->tdlabel()->text(), todayLabel) << "another episode leaves today's control alone";
}

TEST_F(PlayerDownloadTest, DownloadingTodaysEpisodeInThePlayerAlsoMarksTheTodayControl)
{
    // The today feed has put today's episode into the player's record.
    ASSERT_EQ(app->episodes().chosenPodcast.myguid(), kToday);
    ASSERT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    // Set and shown by hand, so that the hidden bar and the zero fraction below are the work of
    // the completion and not just the starting state.
    app->today()->todaydownloadbar()->setFraction(0.4);
    app->today()->todaydownloadbar()->show();
    app->downloadThis();
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("today audio")));
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_FALSE(app->today()->tdownbut()->visible());
    EXPECT_FALSE(app->today()->todaydownloadbar()->visible());
    EXPECT_EQ(app->today()->todaydownloadbar()->fraction(), 0);
}

TEST_F(PlayerDownloadTest, AFailureWithTheNetworkUpReleasesTheStateAndTheArea)
{
    const DownloadFailureKind kinds[] = {DownloadFailureKind::Network, DownloadFailureKind::Stalled,
                                         DownloadFailureKind::Incomplete, DownloadFailureKind::HttpStatus,
                                         DownloadFailureKind::WriteFailed};
    for (const DownloadFailureKind kind : kinds) {
        SCOPED_TRACE(int(kind));
        // Set in every pass because the failure of a player download has to clear it. All passes
        // share one app, so each new start also relies on the previous failure having released the
        // state.
        app->state().isBusy = true;
        app->downloadThis();
        ASSERT_TRUE(fakes.downloader.progress(fakes.downloader.last().id, 30, 100));
        ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, {kind, 0}));
        if (kind == DownloadFailureKind::Network || kind == DownloadFailureKind::Stalled || kind == DownloadFailureKind::Incomplete) {
            // A transfer the network cut off may see the network change next: it waits five seconds for that.
            fakes.clock.advance(4999);
            // The wait is pinned to the millisecond: at 4999 the download still counts as running,
            // and the next millisecond makes 5000 and ends it. HttpStatus and WriteFailed skip
            // this branch and must be idle at once.
            EXPECT_TRUE(app->downloads().downloadInProgress);
            fakes.clock.advance(1);
        }
        expectIdle("after the failure");
        EXPECT_FALSE(app->playerPanel()->downloadbar()->visible());
        EXPECT_FALSE(app->state().isBusy);
    }
}

TEST_F(PlayerDownloadTest, ANetworkFailureJustBeforeTheNetworkGoesIsRestartedWhenItReturns)
{
    app->downloadToday();
    const auto first = fakes.downloader.last().id;
    ASSERT_TRUE(fakes.downloader.fail(first, {DownloadFailureKind::Network, 0}));
    // Half a second lies within the five-second wait, so the network change meets a failure that
    // is still pending.
    fakes.clock.advance(500);
    fakes.device.reachability().setReachable(false);
    // A full minute is far more than the five seconds, so a state still in progress shows that
    // losing the network stopped the wait from ending the download.
    fakes.clock.advance(60000);
    EXPECT_TRUE(app->downloads().downloadInProgress) << "still waiting for the network";
    fakes.device.reachability().setReachable(true);
    // A different id means a new transfer, not the old one carried on.
    EXPECT_NE(fakes.downloader.last().id, first) << "the download starts again";
    EXPECT_EQ(app->downloads().downloadType, QStringLiteral("today"));
    EXPECT_TRUE(app->downloads().isDownloading);
}

TEST_F(PlayerDownloadTest, AFailedAutoDownloadLeavesTheBusyStateOfAnotherRequest)
{
    app->settings()->adToggle()->setOn(true);
    // SetUp has already put one feed through the app, so the flag is raised by hand before the
    // same feed is handled a second time.
    app->state().firstLoad = true;
    app->todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    const auto autoDownload = fakes.downloader.last().id;
    // An automatic download leaves the type at "none". Its failure must therefore not clear a busy
    // flag that belongs to something else, unlike the failure of a player download.
    ASSERT_EQ(app->downloads().downloadType, QStringLiteral("none"));
    app->state().isBusy = true; // a lookup runs
    ASSERT_TRUE(fakes.downloader.fail(autoDownload, {DownloadFailureKind::HttpStatus, 404}));
    EXPECT_TRUE(app->state().isBusy);
}

TEST_F(PlayerDownloadTest, ALostConnectionKeepsTheDownloadPendingForTheConnectivityHandler)
{
    app->downloadThis();
    // The app has heard that the network is gone (the device's answer may still lag).
    app->state().isConnected = false;
    ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, {DownloadFailureKind::Network, 0}));
    EXPECT_TRUE(app->downloads().isDownloading);
    EXPECT_EQ(app->downloads().downloadType, QStringLiteral("player"));
    EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOADING"));
    // The listeners have to outlast this failure, as the download is still pending and not over.
    EXPECT_TRUE(listening());

    // A refusal by the server is no matter of the connection: it never ends by itself.
    app->state().isConnected = true;
    app->downloadThis();
    // The flag goes down again before the failure, so both halves fail while offline and differ
    // only in the kind of failure.
    app->state().isConnected = false;
    ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, {DownloadFailureKind::HttpStatus, 404}));
    expectIdle("refused by the server");
}

TEST_F(PlayerDownloadTest, StartingDuringTheAutoDownloadEndsItsTransferAndItsBusyLook)
{
    start();
    // The toggle has to be on before the feed is answered, because handling the feed is what
    // starts the automatic download.
    app->settings()->adToggle()->setOn(true);
    answer(kTodayPath, todayFeedXml());
    // Read now, since downloadThis starts another transfer and last() then means that one.
    const auto autoId = fakes.downloader.last().id;
    ASSERT_TRUE(fakes.downloader.progress(autoId, 10, 100));
    ASSERT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADING"));

    app->downloadThis();
    EXPECT_TRUE(fakes.downloader.cancelled().contains(autoId));
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(app->today()->playTodayButton()->visible());
    EXPECT_FALSE(app->today()->todaydownloadbar()->visible());
    EXPECT_NE(app->shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
    // With this listener gone, the end of the player's transfer can't be taken for the end of the
    // automatic one.
    EXPECT_FALSE(app->downloadManager().hasEventListener(QStringLiteral("todaydownloadcomplete"), app.get(),
                                                         &CORVANE_Radio_a::doTodayFileComplete));
    EXPECT_EQ(app->downloads().downloadType, QStringLiteral("player"));
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("audio")));
    // The player held today's episode, so its completion marks the today control as well.
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_EQ(app->downloads().downloadType, QStringLiteral("none"));
}

TEST_F(PlayerDownloadTest, WhileItRunsTheDownloadedListDoesNotOpen)
{
    app->downloadThis();
    app->loadBookMarks();
    EXPECT_EQ(app->state().mode, QStringLiteral("today"));
    EXPECT_FALSE(app->catalogue()->bookmarkList()->visible());
}

TEST_F(PlayerDownloadTest, ABookmarkTheDatabaseRefusesStillEndsTheDownload)
{
    // Has to be set before start(), so that the app opens its database through this opener. Only
    // inserts into radiobookmarks are refused, which lets the rest of the app work as usual.
    fakes.platform.openDatabase = RefusingDatabase::opener(
        [](const QString& statement) { return statement.startsWith(QStringLiteral("INSERT INTO radiobookmarks")); });
    start();
    answer(kTodayPath, todayFeedXml());
    app->downloadThis();
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("audio")));
    EXPECT_TRUE(app->database().getbookmarkCollection().isEmpty());
    EXPECT_FALSE(app->database().hasEventListener(QStringLiteral("bookmarkadded"), app.get(), &CORVANE_Radio_a::bookMarkAdded));
    // No row was stored, yet the download state, the controls and the listeners must all be
    // released, so the end can't depend on a confirmed bookmark.
    expectIdle("unconfirmed bookmark");
}

} // namespace
