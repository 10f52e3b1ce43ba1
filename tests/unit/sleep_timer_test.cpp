/*
 * Runs the sleep timer inside the whole application on a fake clock. A test opens an episode,
 * chooses a sleep option and moves the clock to just before and just after the end. It then looks
 * at the panel's texts, the number of quit requests and the frames the audio output has taken. The
 * time reached is the sum of the advances, so a changed step shifts the checks after it.
 */
#include "support/PlayerFixture.h"

#include "player/Countdowntimer.h"
#include "storage/datamanager.h"

#include <QFile>

namespace {

// In milliseconds, the unit in which the clock is advanced.
constexpr qint64 kMinute = 60 * 1000;
const QString kToday = QStringLiteral("DBD-20261223");

class SleepTimerTest : public PlayerFixture
{
protected:
    // Opens the sleep view and presses one of its options.
    void choose(const char* option)
    {
        // The application takes the option's position in this list, not its label. A label that is
        // not found gives -1 and ends this helper, though not the test that called it.
        const qsizetype index = SleepTimer::options().indexOf(QLatin1String(option));
        ASSERT_GE(index, 0) << option;
        // shiftSleepView() toggles, so calling it on an open view would close it.
        if (!p().sleepview()->visible())
            app->shiftSleepView();
        app->chooseSleepOption(int(index));
        EXPECT_FALSE(p().sleepview()->visible()) << "choosing closes the view";
    }
    [[nodiscard]] const PlayerPanelControls& p() const { return *app->playerPanel(); }
    // What the panel shows of the option in force.
    void expectShown(const char* caption, const char* option, const char* remaining)
    {
        EXPECT_EQ(p().sleeplabel()->text(), QLatin1String(caption));
        EXPECT_EQ(SleepTimer::options().value(p().sleepOptions()->selectedIndex()), QLatin1String(option));
        EXPECT_EQ(p().sleepcount()->visible(), *remaining != 0);
        if (*remaining) {
            EXPECT_EQ(p().sleepcount()->text(), QLatin1String(remaining));
        }
    }
    // Today's episode, an hour long: no countdown outlives it by accident.
    void openHour()
    {
        FakeAudioSource& source = openToday(false);
        // The table of options below runs the clock for 26 minutes per case, well inside these 60,
        // so a quit there comes from a countdown.
        source.setDecodedLength(Frames::fromMs(60 * kMinute));
        source.progress(100, 100);
        source.complete();
    }
    // Frames taken by the output grow while sound plays, so an equal number a minute later means
    // silence.
    [[nodiscard]] qint64 played() const { return fakes.audioOutput.framesConsumed(); }
    void deletePlayedDownloads()
    {
        app->database().deleteplayed = QStringLiteral("yes");
        app->database().updateSettings();
    }
};

TEST_F(SleepTimerTest, FifteenMinutesCountDownThenStopResetAndQuitOnce)
{
    openHour();
    expectShown("Sleep", "Off", "");
    choose("15 Minutes");
    EXPECT_EQ(app->sleep().sleepMode(), SleepOption::Minutes15);
    // The caption names the chosen length and stays the same; the counter appears with the first
    // tick.
    expectShown("Sleep 15:00", "15 Minutes", "");
    fakes.clock.advance(1000);
    expectShown("Sleep 15:00", "15 Minutes", "00:14:59");
    EXPECT_EQ(app->sleepCounter()->getCount(), QStringLiteral("00:14:59"));
    fakes.clock.advance(1000);
    expectShown("Sleep 15:00", "15 Minutes", "00:14:58");
    // Two seconds have passed, and this adds 897 of the 900, which leaves one.
    fakes.clock.advance(15 * kMinute - 3000);
    expectShown("Sleep 15:00", "15 Minutes", "00:00:01");
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(fakes.quitRequests, 0);

    fakes.clock.advance(999);
    EXPECT_EQ(fakes.quitRequests, 0) << "still a second to go";
    fakes.clock.advance(1);
    EXPECT_EQ(fakes.quitRequests, 1);
    EXPECT_FALSE(panelShown()) << "the panel is reset";
    EXPECT_EQ(app->sleep().sleepMode(), SleepOption::Off);
    EXPECT_EQ(app->player()->elapse(), QStringLiteral("00:00"));
    expectShown("Sleep", "Off", "");
    const qint64 frames = played();
    fakes.clock.advance(kMinute);
    EXPECT_EQ(played(), frames) << "the music has stopped";
    EXPECT_EQ(fakes.quitRequests, 1);
}

TEST_F(SleepTimerTest, EveryOptionEndsThePreviousOne)
{
    struct Case
    {
        const char* first;
        const char* then;
        const char* caption;
        // True when the episode's end is to close the application, which holds for "When broadcast
        // ends" alone.
        bool closeAppOnComplete;
        int quits; // within 25 minutes, the first option's countdown included
    };
    const Case cases[] = {
        {"10 Minutes", "Off", "Sleep", false, 0},
        {"10 Minutes", "When broadcast ends", "Sleep: end", true, 0},
        {"When broadcast ends", "5 Minutes", "Sleep 05:00", false, 1},
        {"When broadcast ends", "Off", "Sleep", false, 0},
        {"25 Minutes", "5 Minutes", "Sleep 05:00", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.then);
        start();
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
        openHour();
        // Offline an expiry still quits and the episode's end does not.
        fakes.device.reachability().setReachable(false);
        // The fakes live on through all the cases, so a case counts its own quits from here.
        const int quits = fakes.quitRequests;
        choose(c.first);
        fakes.clock.advance(kMinute);
        choose(c.then);
        EXPECT_EQ(app->sleep().closeAppOnComplete(), c.closeAppOnComplete);
        EXPECT_EQ(p().sleeplabel()->text(), QLatin1String(c.caption));
        EXPECT_EQ(SleepTimer::options().value(p().sleepOptions()->selectedIndex()), QLatin1String(c.then));
        // A replaced 25-minute countdown would have 24 minutes left at this point. Had it survived
        // the new choice, it would fall due within this step and add a second quit.
        fakes.clock.advance(25 * kMinute);
        EXPECT_EQ(fakes.quitRequests - quits, c.quits);
        fakes.device.reachability().setReachable(true); // the next case starts online
    }
}

TEST_F(SleepTimerTest, TheSameOptionTwiceRestartsOneCountdown)
{
    openHour();
    choose("10 Minutes");
    fakes.clock.advance(3 * kMinute);
    // Counted while the first countdown runs, so a second ticker left beside it would show up as
    // one more.
    const int timers = fakes.clock.activeTimerCount();
    choose("10 Minutes");
    EXPECT_EQ(fakes.clock.activeTimerCount(), timers) << "one ticker runs";
    fakes.clock.advance(1000);
    EXPECT_EQ(p().sleepcount()->text(), QStringLiteral("00:09:59"));
    // Together with the second above this makes 9:59 since the second choice. The first countdown
    // had 7 minutes left at that moment.
    fakes.clock.advance(10 * kMinute - 2000);
    EXPECT_EQ(fakes.quitRequests, 0) << "the first countdown would have ended 3 minutes ago";
    fakes.clock.advance(1000);
    EXPECT_EQ(fakes.quitRequests, 1);
}

TEST_F(SleepTimerTest, ACountdownOutlivesThePanelAndEndsTheLastEpisodeOpened)
{
    openHour();
    choose("5 Minutes");
    // Closes the panel without touching the countdown, which belongs to the application.
    app->goBackPlayer();
    ASSERT_FALSE(panelShown());
    EXPECT_EQ(p().sleeplabel()->text(), QStringLiteral("Sleep 05:00")) << "closing the panel leaves it running";
    app->onSwipe(-1); // browsing the lists meanwhile
    fakes.clock.advance(5 * kMinute);
    EXPECT_EQ(fakes.quitRequests, 1);
    EXPECT_FALSE(panelShown());
}

TEST_F(SleepTimerTest, AfterASuspendTheFirstTickPastTheTargetExpiresIt)
{
    openHour();
    choose("20 Minutes");
    fakes.clock.advance(kMinute);
    EXPECT_EQ(p().sleepcount()->text(), QStringLiteral("00:19:00"));
    // The clock moves 30 minutes without a tick, past the 19 that were left. The expiry therefore
    // waits for the next tick, which has to compare with the target time: counting ticks would
    // leave 18:59.
    fakes.clock.suspend(30 * kMinute);
    EXPECT_EQ(fakes.quitRequests, 0);
    fakes.clock.advance(1000);
    EXPECT_EQ(fakes.quitRequests, 1) << "missed ticks do not stretch it";
}

TEST_F(SleepTimerTest, WhenBroadcastEndsStaysInForceOverAnOfflineEnd)
{
    openToday();
    choose("When broadcast ends");
    EXPECT_EQ(p().sleeplabel()->text(), QStringLiteral("Sleep: end"));
    // The episode's end does not quit while offline, and the option has to survive both that end
    // and the reset below.
    fakes.device.reachability().setReachable(false);
    app->player()->setPosition(600'000); // the end
    EXPECT_EQ(fakes.quitRequests, 0);
    app->resetPlayer();
    fakes.device.reachability().setReachable(true);
    EXPECT_TRUE(app->sleep().closeAppOnComplete()) << "a reset leaves the option";
    EXPECT_EQ(p().sleeplabel()->text(), QStringLiteral("Sleep: end"));
    openToday();
    app->player()->setPosition(600'000); // the end
    EXPECT_EQ(fakes.quitRequests, 1) << "the next episode's end quits";
}

TEST_F(SleepTimerTest, TheViewTogglesAndClosesTheChapterView)
{
    openHour();
    app->playerPanel()->chapterview()->show();
    app->shiftSleepView();
    EXPECT_TRUE(p().sleepview()->visible());
    EXPECT_FALSE(p().chapterview()->visible());
    app->shiftSleepView();
    EXPECT_FALSE(p().sleepview()->visible());
    // The seven labels used in these tests: Off, 5, 10, 15, 20 and 25 minutes, and "When broadcast
    // ends".
    EXPECT_EQ(p().sleepOptions()->rows().size(), 7);
}

TEST_F(SleepTimerTest, AnExpiryKeepsThePlayedDownload)
{
    // With this setting on, an episode heard to its end would lose its file and bookmark, so
    // finding both afterwards means something.
    deletePlayedDownloads();
    BookmarkRow row;
    row.guid = kToday;
    row.title = QStringLiteral("Today");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    const QString path = fakes.storage.directory() + u'/' + kToday + QStringLiteral(".mp4");
    QFile file(path);
    // An empty file is enough for the player to take the episode as local.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    openHour();
    ASSERT_TRUE(app->player()->isLocal());
    choose("5 Minutes");
    fakes.clock.advance(5 * kMinute);
    EXPECT_EQ(fakes.quitRequests, 1);
    EXPECT_TRUE(QFile::exists(path)) << "it was not heard to its end";
    EXPECT_TRUE(app->database().checkGUID(kToday));
}

TEST_F(SleepTimerTest, AnExpiryDuringADownloadQuitsOnceItsBookmarkIsStored)
{
    for (const bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "the download completes" : "the download never ends");
        // The round before has ended in an expiry, so the application is started anew.
        start();
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
        deletePlayedDownloads();
        openHour();
        app->downloadThis();
        const auto id = fakes.downloader.last().id;
        // Half loaded, so the download is still under way when the countdown ends.
        ASSERT_TRUE(fakes.downloader.progress(id, 50, 100));
        const int quits = fakes.quitRequests;
        choose("5 Minutes");
        fakes.clock.advance(5 * kMinute);
        const qint64 frames = played();
        fakes.clock.advance(kMinute);
        EXPECT_EQ(played(), frames) << "the music stops at once";
        EXPECT_EQ(fakes.quitRequests, quits) << "not in the middle of the download";
        EXPECT_TRUE(panelShown());
        if (completes) {
            ASSERT_TRUE(fakes.downloader.complete(id, QByteArray("today audio")));
            EXPECT_EQ(fakes.quitRequests, quits) << "the download's own steps run first";
            // The quit follows from work queued by the completed download, not from the completion
            // call itself.
            fakes.clock.runPending();
            EXPECT_TRUE(app->database().checkGUID(kToday)) << "the bookmark is stored, and kept";
            EXPECT_FALSE(panelShown());
        } else {
            // The wait for the download began at the expiry and a minute of it has already passed,
            // so this stops one millisecond short of its end.
            fakes.clock.advance(SleepTimer::kDownloadWaitMs - kMinute - 1);
            EXPECT_EQ(fakes.quitRequests, quits);
            fakes.clock.advance(1);
        }
        EXPECT_EQ(fakes.quitRequests, quits + 1);
    }
}

} // namespace
