/*
 * Runs the application on fake device, HTTP, downloader, storage and clock, and checks how a
 * network change travels through lists, player and downloads together. A test brings the
 * application into a state, such as a buffering stream or a running download, then changes the
 * fake reachability and looks at the controls, the dialogs and what the fakes recorded. Those
 * records grow over a whole test, so a count that stays the same shows that nothing new was asked
 * for. Downloads differ by kind: one of today's programme is restarted after a change, whereas one
 * begun from the player is reset.
 */
#include "support/PlayerFixture.h"
#include "support/ScreenModeNames.h"

#include "storage/datamanager.h"

#include <QFile>

// Connectivity inside the whole application: the reachability's changes
// through start-up's subscription, the lists, the player and the downloads.

namespace {

using ConnectivityWiringTest = PlayerFixture;

// Calls start() itself, so that the reachability can be lost before the application starts. The
// other tests here find the application already running.
class StartedOfflineTest : public AppFixture
{
};

TEST_F(StartedOfflineTest, TheConnectionReturnsToTheTodayScreenAndAsksForTodaysFeed)
{
    fakes.device.reachability().setReachable(false);
    CORVANE_Radio_a& radio = start();
    // An offline start sends nothing, so the request counted after the return can come from
    // nowhere else.
    ASSERT_TRUE(fakes.http.requests().isEmpty());
    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(radio.screenMode(), QStringLiteral("online"));
    EXPECT_FALSE(radio.shell()->offlineview()->visible());
    EXPECT_EQ(radio.state().mode, ScreenMode::today);
    EXPECT_TRUE(radio.shell()->but3()->selected());
    ASSERT_EQ(requestsTo(QStringLiteral("/RSS/radio/podcast/today")).size(), 1) << "no today record exists yet";
    EXPECT_TRUE(radio.shell()->throbber()->visible());
    answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
    EXPECT_FALSE(radio.today()->playlabel3()->text().isEmpty());

    // Back once more: today's record exists, so nothing is asked for.
    fakes.device.reachability().raiseChange();
    // Still 1 in total and not 1 more, since requests() keeps the earlier request as well.
    EXPECT_EQ(requestsTo(QStringLiteral("/RSS/radio/podcast/today")).size(), 1);
}

TEST_F(ConnectivityWiringTest, AListKeepsItsEntriesAcrossALostConnection)
{
    app->loadDaily();
    FeedItemSpec item;
    item.guid = QStringLiteral("D-1");
    answer(QStringLiteral("/RSS/radio/podcast/daily"), feedXml(QStringLiteral("Daily"), {item}));
    // A copy of the rows as they stand before the loss, compared by value after the return, so a
    // list cleared or refilled with something else would fail.
    const QVariantList rows = app->catalogue()->dailyList()->rows();
    ASSERT_EQ(rows.size(), 1);
    // Opens the settings so that the loss has a panel to close, which is checked below.
    app->shiftSettings();

    fakes.device.reachability().setReachable(false);
    EXPECT_EQ(dialogTitles(), QStringList{QStringLiteral("No Connection Found!")});
    EXPECT_EQ(app->screenMode(), QStringLiteral("offline"));
    EXPECT_EQ(app->state().mode, ScreenMode::bookmark);
    EXPECT_FALSE(app->catalogue()->dailyList()->visible());
    EXPECT_FALSE(app->shell()->settingsview()->visible());

    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(app->state().mode, ScreenMode::daily);
    EXPECT_TRUE(app->shell()->but4()->selected());
    EXPECT_TRUE(app->catalogue()->dailyList()->visible());
    EXPECT_EQ(app->catalogue()->dailyList()->rows(), rows);
    // The total over the whole test: 2 requests at start and 1 for the daily list, with none added
    // by the loss or the return.
    EXPECT_EQ(fakes.http.requests().size(), 3)
        << "a list shows what it holds; no feed is asked for (today and the announcements at start, the daily list before)";
}

TEST_F(ConnectivityWiringTest, ADownloadedEpisodeGoesOnPlayingWithoutADialog)
{
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261223");
    row.title = QStringLiteral("Today");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    // Named by the bookmark's guid plus the extension, which ties it to the row added above. It
    // stays empty, as its presence is enough for the player to take it as local.
    QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    openToday();
    // Without this, a missed setup would leave a stream open and the checks below would test
    // another case.
    ASSERT_TRUE(app->player()->isLocal());
    fakes.device.reachability().setReachable(false);
    EXPECT_TRUE(dialogTitles().isEmpty());
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(app->player()->playing());
}

TEST_F(ConnectivityWiringTest, AStreamStillBufferingClosesWithConnectionLost)
{
    // The argument false leaves the stream buffering; a plain openToday() gives one that has
    // arrived and plays.
    openToday(false);
    ASSERT_TRUE(app->player()->isBuffering());
    fakes.device.reachability().setReachable(false);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(dialogTitles(), QStringList{QStringLiteral("Connection lost!")});
}

TEST_F(ConnectivityWiringTest, AStreamThatHasArrivedPlaysOnAndNothingRestartsIt)
{
    openToday();
    // Counted before the outage, so a player that opened its address again on the loss or on the
    // return would raise the number.
    const qsizetype sources = fakes.audioSources.addresses().size();
    fakes.device.reachability().setReachable(false);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(app->player()->playing());
    fakes.device.reachability().setReachable(true);
    EXPECT_EQ(fakes.audioSources.addresses().size(), sources);
}

TEST_F(ConnectivityWiringTest, ANetworkChangeRestartsATodayDownloadFromTheBeginning)
{
    app->downloadToday();
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    // Kept now, because last() means the new transfer once the download has been restarted.
    const auto first = fakes.downloader.last().id;
    fakes.device.reachability().raiseChange(); // one network for another
    ASSERT_EQ(fakes.downloader.starts().size(), 2);
    EXPECT_NE(fakes.downloader.last().id, first);
    EXPECT_TRUE(fakes.downloader.cancelled().contains(first)) << "the old transfer never mixes with the new one";
    EXPECT_EQ(app->downloads().active, DownloadKind::today);
}

TEST_F(ConnectivityWiringTest, AResetPlayerDownloadStopsItsTransfer)
{
    openToday(false);
    app->downloadThis();
    const auto transfer = fakes.downloader.last().id;
    // A short outage that the connection lives through: the transfer never fails.
    fakes.device.reachability().setReachable(false);
    fakes.device.reachability().setReachable(true);
    // Reset and not restarted, unlike a download of today's programme. As the transfer did not
    // fail by itself, it has to be cancelled by name or it would go on.
    EXPECT_EQ(app->downloads().active, std::nullopt);
    EXPECT_TRUE(fakes.downloader.cancelled().contains(transfer)) << "no file without a bookmark is left to arrive";
}

TEST_F(ConnectivityWiringTest, ARestartRefusedForSpaceReleasesTheDownload)
{
    app->downloadToday();
    fakes.device.reachability().setReachable(false);
    // The failure comes after the loss, and the download then still counts as running: it waits
    // for the connection.
    ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, DownloadFailure{DownloadFailureKind::Network, 0}));
    ASSERT_TRUE(app->downloads().isDownloading());
    // Too little for the restart, so the return ends in a refusal. Both the download state and the
    // busy flag then have to be released.
    fakes.storage.setFreeMegabytes(50);
    fakes.device.reachability().setReachable(true);
    // The loss posted a dialog of its own earlier, so the last one is the one to look at.
    EXPECT_EQ(fakes.device.dialogs().posted().back().title, QStringLiteral("Download Failed!"));
    EXPECT_FALSE(app->downloads().isDownloading());
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD")) << "the today control is back to its idle look";
    app->loadBookMarks();
    EXPECT_FALSE(app->shell()->but1()->selected()) << "the tabs work again";
    EXPECT_TRUE(app->shell()->but3()->selected());
}

TEST_F(ConnectivityWiringTest, APlayerDownloadCutOffWhileBufferingIsResetWhenTheConnectionReturns)
{
    openToday(false);
    app->downloadThis();
    ASSERT_EQ(app->downloads().active, DownloadKind::player);
    fakes.device.reachability().setReachable(false);
    fakes.downloader.fail(fakes.downloader.last().id, DownloadFailure{DownloadFailureKind::Network, 0});
    // Lets the work waiting on the fake clock run before the panel is checked.
    fakes.clock.runPending();
    EXPECT_FALSE(panelShown()) << "the panel closes although the download flags are set";
    EXPECT_TRUE(app->downloads().isDownloading());

    // Taken after the loss and before the return, so a restart in place of the reset would show as
    // one start more.
    const qsizetype starts = fakes.downloader.starts().size();
    fakes.device.reachability().setReachable(true);
    EXPECT_FALSE(app->downloads().isDownloading());
    EXPECT_EQ(app->downloads().active, std::nullopt);
    EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_EQ(fakes.downloader.starts().size(), starts) << "nothing is downloaded";
    EXPECT_FALSE(app->state().isBusy);
}

} // namespace
