/*
 * Drives the player screen through openings, loads, seeks, ends and closes on a virtual clock, and
 * checks what the panel shows and what the screen asks of its host. The first group builds the
 * screen on doubles with a recording host; the second runs the same paths inside the whole
 * application through PlayerFixture. A test opens an episode, feeds its newest audio source by
 * hand, moves the clock, and then reads labels, positions and the host's notes. The order matters:
 * the source gets its decodable length before it opens, and nothing plays on until the clock is
 * advanced.
 */
#include "controls/Announcer.h"
#include "controls/PlayerPanelControls.h"
#include "episodes/PodcastRecord.h"
#include "platform/XmlDecoder.h"
#include "platform/doubles/FakeAudioSource.h"
#include "platform/doubles/FakeDeviceServices.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "player/PlayerChapters.h"
#include "player/PlayerScreen.h"
#include "player/PlayerSpeed.h"
#include "player/SampleFilter.h"
#include "player/SleepTimer.h"
#include "storage/datamanager.h"
#include "support/PlayerFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// The application as the player screen sees it: the state it reads, and a
// note of every step it asks for. A bookmark it is asked to delete goes at
// once, as the database answers inside the call.
class FakeScreenHost final : public PlayerScreenHost, public SleepTimerHost
{
public:
    [[nodiscard]] bool isConnected() const override { return connected; }
    [[nodiscard]] bool downloadRunning() const override { return downloading; }
    [[nodiscard]] bool speedEnabled() const override { return speedSetting; }
    [[nodiscard]] SpeedRating speedRating() const override { return rating; }
    [[nodiscard]] const PodcastRecord& chosenPodcast() const override { return record; }
    // Keeps one entry per return, so a test can count the returns as well as read their flags. The
    // panel's visibility is taken at the moment of the call, because by the time a test looks the
    // panel is hidden either way. A later return overwrites that flag but adds to the list.
    void returnToScreens(bool wasPlaying) override
    {
        returns << wasPlaying;
        panelShownAtReturn = screen->shown();
    }
    void playCompleteAfterDownload() override { ++endsAfterDownload; }
    void readBookmarks() override { ++rereads; }
    [[nodiscard]] bool deletesPlayed() const override { return deletePlayed; }
    bool deletePlayedDownload(const QString& guid) override
    {
        deleted << guid;
        // With a bookmark the screen is called back before this call has returned, so the screen
        // must be able to take handlePlayerDelete() while it is still inside its own end handling.
        // The result tells it which of the two ways was taken.
        if (bookmarked)
            screen->handlePlayerDelete();
        return bookmarked;
    }
    void refreshTodayDownload() override { ++todayRefreshes; }
    void endDamagedPlay() override { ++damagedPlays; }
    void deleteDamagedDownload(const QString& guid) override { damagedDeleted << guid; }
    void quit() override { ++quits; }
    // The sleep timer's.
    void stopMusic() override { screen->stopMusic(); }
    void endCutShortEpisode() override { screen->endCutShortEpisode(); }

    // Null until the fixture's constructor body sets it. The host has to exist before the screen,
    // which takes it as an argument, so the link back is made afterwards. The methods that use it
    // do not check it.
    PlayerScreen* screen = nullptr;
    bool connected = true;
    bool downloading = false;
    bool speedSetting = false;
    SpeedRating rating = SpeedRating::Unrated;
    // The two deletion switches are independent: deletePlayed is the user's setting, bookmarked
    // decides whether the deletion calls back into the screen. A test for a bookmarked download
    // sets both.
    bool deletePlayed = false;
    bool bookmarked = false;
    PodcastRecord record;
    QList<bool> returns;
    bool panelShownAtReturn = false;
    // The counters and lists are never cleared here. A test that loops over cases on one screen
    // has to reset those it compares, or the earlier cases add to the later ones.
    int endsAfterDownload = 0;
    int rereads = 0;
    QStringList deleted;
    int todayRefreshes = 0;
    int damagedPlays = 0;
    QStringList damagedDeleted;
    int quits = 0;
};

// Today's ten-minute episode with three chapters, as the lookup makes it.
PodcastRecord todayRecord(const QString& programme = QStringLiteral("Daybreak Dispatch"))
{
    PodcastRecord::Fields f;
    f.myguid = QStringLiteral("DBD-20261223");
    f.mytitle = QStringLiteral("Morning 'news' today");
    f.mymaintitle = programme;
    f.mydescription = QStringLiteral("Headlines &amp; more");
    f.myduration = QStringLiteral("600");
    f.mypubDateFormatted = QStringLiteral("December 23, 2026");
    f.mylink = QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4");
    // The chapter fields are parallel lists joined by "~", and entry n of each belongs to chapter
    // n. The starts are in seconds, so chapter two runs from 120 to 240. The two separators in the
    // descriptions make three empty entries, which keeps that list as long as the others.
    f.chapterStartString = QStringLiteral("0~120~240");
    f.chapterStartFormattedString = QStringLiteral("0:00~2:00~4:00");
    f.chapterTitleString = QStringLiteral("One~Two~Three");
    f.chapterDescriptionString = QStringLiteral("~~");
    f.forceDownload = QStringLiteral("false");
    return PodcastRecord(f);
}

// The player screen on the doubles, with the player's other parts and a fake application.
class PlayerScreenTest : public ::testing::Test
{
protected:
    // The body runs once all members are built, so the pointer handed to the host is to a finished
    // screen.
    PlayerScreenTest() { host.screen = &screen; }

    // Opens the episode; the source opens and loads to `complete`, ten minutes decodable.
    FakeAudioSource& open(const std::optional<QString>& file = std::nullopt, bool complete = true)
    {
        screen.openEpisode(host.record, file);
        // openEpisode() asks the factory for a source, so the newest one belongs to this episode.
        // Repeated calls in one test each get their own, and the reference taken from an earlier
        // call should not be used after that.
        FakeAudioSource& source = sources.last();
        // Has to come before open(): an opened source without sound would reach its end at once
        // and be dropped by the player.
        source.setDecodedLength(Frames::fromMs(600'000));
        source.open();
        source.progress(40, 100);
        // With `complete` false the transfer stays at 40 of 100, with the sound open but the load
        // unfinished. The retry and stall tests need that state.
        if (complete) {
            source.progress(100, 100);
            source.complete();
        }
        return source;
    }
    // The episode plays its last twenty seconds to its end.
    void playToTheEnd()
    {
        // The position is in milliseconds, whereas seekTo() takes seconds. From 580 s the clock
        // runs 21 s, one more than the 20 s that are left at normal speed, so the end is passed
        // and not just touched. At a faster speed it comes sooner within the same 21 s.
        screen.player().setPosition(580'000);
        clock.advance(21'000);
    }
    [[nodiscard]] SoundPlayer& player() { return screen.player(); }

    // Members are built in the order they are declared, and those below take references to those
    // above: the sink needs the clock, the chapters the panel, the sleep timer the clock, panel
    // and host. The screen takes nearly all of them and so stands last, which also makes it the
    // first to be destroyed. Moving a line up can leave a reference to something not yet built.
    VirtualClock clock;
    FakeAudioSourceFactory sources;
    VirtualSink sink{clock};
    FakeTimeStretcherFactory stretchers;
    FakeDeviceServices device;
    PlayerPanelControls panel;
    Control playerview;
    Control throbber;
    Announcer announcer;
    PlayerChapters chapters{panel};
    PlayerSpeed speed{*panel.butt1label()};
    FakeScreenHost host;
    SleepTimer sleep{clock, panel, host};
    PlayerScreen screen{{{clock, sources, sink, stretchers}, device}, {panel, playerview, throbber, announcer}, {chapters, speed, sleep}, host};

    void SetUp() override
    {
        // Both start hidden, so a test that finds one visible knows the screen showed it.
        playerview.hide();
        throbber.hide();
        host.record = todayRecord();
    }
};

TEST(ConvertToHHMMSS, MinutesAndSecondsWithTheHoursFromAnHourOn)
{
    // 3725 s is 1 hour, 2 minutes and 5 seconds. Below an hour the minutes are padded to two
    // digits and no hour is written; from 3600 on the hour appears without padding. Fractions are
    // cut, not rounded: 59.9 gives 00:59, not 01:00.
    const std::vector<std::pair<double, const char*>> cases = {
        {3725, "1:02:05"}, {0, "00:00"}, {59.9, "00:59"}, {600, "10:00"}, {3600, "1:00:00"}, {7199, "1:59:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayerScreen::convertToHHMMSS(seconds), QLatin1String(text)) << seconds;
}

TEST_F(PlayerScreenTest, TheEpisodeFillsThePanelThatShowsAtOnceAndTheLoadEnablesIt)
{
    // Calls the screen directly instead of open(), because the checks that follow are about the
    // time before the source has opened or delivered anything.
    screen.openEpisode(host.record, std::nullopt);
    EXPECT_TRUE(screen.shown()) << "the panel answers the tap before the sound opens";
    EXPECT_EQ(player().controls()->stat()->text(), QStringLiteral("Loading podcast."));
    EXPECT_EQ(panel.tit()->text(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_EQ(panel.sub()->text(), QStringLiteral("December 23, 2026"));
    EXPECT_TRUE(panel.imageDisplay1()->source().endsWith(QStringLiteral("dbdPic.svg")));
    EXPECT_EQ(panel.tote()->text(), QStringLiteral("10:00"));
    EXPECT_EQ(panel.mdGrid2()->rows().size(), 3);
    // -1 means no chapter is marked. The rows are there from the start, but the first is selected
    // only after the load, as the last check of this test shows.
    EXPECT_EQ(panel.mdGrid2()->selectedIndex(), -1);
    EXPECT_TRUE(panel.downloadarea()->visible()) << "a stream offers its download";
    EXPECT_FALSE(panel.butt1()->enabled());
    EXPECT_FALSE(panel.barMenu()->visible());
    EXPECT_EQ(sources.addresses().last().toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));

    FakeAudioSource& source = sources.last();
    // With no sound the episode would end at once and the player would drop the source.
    source.setDecodedLength(Frames::fromMs(600'000));
    source.open();
    EXPECT_TRUE(screen.shown());
    EXPECT_FALSE(panel.butt1()->enabled()) << "opened is not loaded";
    source.progress(100, 100);
    source.complete();
    EXPECT_TRUE(panel.butt1()->enabled());
    EXPECT_TRUE(panel.butt2()->enabled());
    EXPECT_TRUE(panel.slide()->visible());
    EXPECT_TRUE(panel.barMenu()->visible());
    EXPECT_EQ(panel.mdGrid2()->selectedIndex(), 0);
}

// Before the sound can be decoded, the bar follows the bytes and nothing plays.
TEST_F(PlayerScreenTest, TheBarFollowsTheBytesBeforeTheSoundOpens)
{
    screen.openEpisode(host.record, std::nullopt);
    FakeAudioSource& source = sources.last();
    const Label& stat = *player().controls()->stat();
    const BarControl& bar = *player().controls()->bar();
    // A total of 0 stands for a size that is not known. The share cannot be worked out then, so
    // the bar stays hidden although 4,000 bytes have come in.
    source.arrive(4'000, 0);
    EXPECT_FALSE(bar.visible()) << "no share of an unknown whole";
    source.arrive(25, 100);
    EXPECT_TRUE(bar.visible());
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.25);
    EXPECT_EQ(stat.text(), QStringLiteral("Loading podcast."));
    // The third argument changes the status line: the sound can be opened only when all of it has
    // arrived. The bar goes on as before, 60 of 100 giving 0.6.
    source.arrive(60, 100, true);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.6);
    EXPECT_EQ(stat.text(), QStringLiteral("Loading podcast. It plays once it has fully arrived."));
    EXPECT_FALSE(player().playing()) << "past the start threshold, but nothing can be decoded yet";
    EXPECT_FALSE(panel.barMenu()->visible());

    source.setDecodedLength(Frames::fromMs(600'000));
    source.open();
    source.progress(100, 100);
    EXPECT_TRUE(player().playing()) << "the threshold counts once the sound opens";
    source.complete();
    EXPECT_EQ(stat.text(), QStringLiteral("The slider and buttons control playback."));
}

// Closing the panel before the sound opens ends the load: the source and its
// transfer go, so nothing opens or plays later.
TEST_F(PlayerScreenTest, ClosingThePanelWhileItLoadsEndsTheLoad)
{
    screen.openEpisode(host.record, std::nullopt);
    sources.last().arrive(10, 100);
    screen.goBackPlayer();
    EXPECT_FALSE(screen.shown());
    EXPECT_FALSE(player().engine().hasSound());
    EXPECT_EQ(host.returns, QList<bool>{false});
    // Ten seconds of virtual time give anything still scheduled for the dropped load a chance to
    // run, so that a late opening or start would be seen here.
    clock.advance(10'000);
    EXPECT_FALSE(player().playing());
    EXPECT_FALSE(screen.shown());
}

TEST(NowPlayingText, TheTitleWithItsProgrammeOrWhicheverThereIs)
{
    // Each row is title, programme and expected text. With both present they are joined by an en
    // dash with spaces around it. A programme of a single space counts as absent, so no dangling
    // dash is left, and two empty parts give an empty text.
    const std::vector<std::array<const char*, 3>> cases = {
        {"Morning news", "Daybreak Dispatch", "Morning news \u2013 Daybreak Dispatch"},
        {"", "Fireside", "Fireside"},
        {"Morning news", " ", "Morning news"},
        {"", "", ""}};
    for (const auto& [title, programme, text] : cases)
        EXPECT_EQ(PlayerScreen::nowPlayingText(QString::fromUtf8(title), QString::fromUtf8(programme)), QString::fromUtf8(text))
            << title << " / " << programme;
}

TEST_F(PlayerScreenTest, ThePanelSaysTheEpisodeItsChapterAndTheTimeLeftFromTheStart)
{
    open();
    EXPECT_EQ(panel.nowPlaying()->text(), QStringLiteral("Morning 'news' today \u2013 Daybreak Dispatch"));
    EXPECT_EQ(panel.chapterTitle()->text(), QStringLiteral("One"));
    EXPECT_EQ(player().elapse(), QStringLiteral("00:00"));
    EXPECT_EQ(player().remaining(), QStringLiteral("\u221210:00"));
    EXPECT_EQ(player().remainingWords(), QStringLiteral("10 minutes left"));
    // 150 s lies in the second chapter, which runs from 120 to 240 s. One second of play brings it
    // to 151 s, shown as 02:31, and leaves 600 - 151 = 449 s, shown as 07:29. The remaining time
    // is written with the minus sign U+2212, not a hyphen, so a comparison with a plain "-" would
    // fail.
    player().setPosition(150'000);
    clock.advance(1000);
    EXPECT_EQ(panel.chapterTitle()->text(), QStringLiteral("Two"));
    EXPECT_EQ(player().elapse(), QStringLiteral("02:31")) << "the tick a second after the seek";
    EXPECT_EQ(player().remaining(), QStringLiteral("\u221207:29"));

    // Another episode starts named, at its own first chapter and its full length.
    screen.openEpisode(todayRecord(QStringLiteral("Fireside")), std::nullopt);
    EXPECT_EQ(panel.nowPlaying()->text(), QStringLiteral("Morning 'news' today \u2013 Fireside"));
    EXPECT_EQ(panel.chapterTitle()->text(), QStringLiteral("One"));
    EXPECT_EQ(player().remaining(), QStringLiteral("\u221210:00"));
}

TEST_F(PlayerScreenTest, ADownloadedCopyPlaysFromItsFileAndAnyOtherEpisodeIsStreamed)
{
    const QString file = QStringLiteral("/storage/DBD-20261223.mp4");
    screen.openEpisode(host.record, file);
    EXPECT_FALSE(panel.downloadarea()->visible());
    EXPECT_TRUE(player().isLocal());
    EXPECT_EQ(sources.addresses().last().toLocalFile(), file);
    // The same screen goes from a file to a stream, so both the download area and the local flag
    // have to be set afresh by each opening and cannot be left over from the last.
    screen.openEpisode(host.record, std::nullopt);
    EXPECT_TRUE(panel.downloadarea()->visible());
    EXPECT_FALSE(player().isLocal());
}

TEST_F(PlayerScreenTest, OtherProgrammesAndOtherCasesShowTheFiresideIcon)
{
    // The programme name is compared with its case: the same words in capitals do not match and
    // get the fallback icon, in the panel and in the chapters alike.
    screen.openEpisode(todayRecord(QStringLiteral("DAYBREAK DISPATCH")), std::nullopt);
    EXPECT_TRUE(panel.imageDisplay1()->source().endsWith(QStringLiteral("firesidePic.svg")));
    EXPECT_EQ(chapters.chapterArray().first().mybackupicon, QStringLiteral("fir"));
}

TEST_F(PlayerScreenTest, TheEndResetsThePanelOnceOrTwiceByTheDeleteSetting)
{
    struct Case
    {
        bool deletePlayed;
        qsizetype returns; // one per reset: the deletion's of a download without bookmark, then the end's
    };
    // Both cases run on the same screen, so the second also shows that an episode can be opened
    // again after an end. The host's notes are cleared between them to keep the counts per case.
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.deletePlayed);
        host.deletePlayed = c.deletePlayed;
        host.returns.clear();
        host.rereads = 0;
        open();
        ASSERT_TRUE(screen.shown());
        // Moves the speed away from 1x first; otherwise the checks on the caption and the factor
        // would hold even if the end reset nothing.
        speed.shiftSpeed(SpeedRating::High);
        playToTheEnd();
        EXPECT_EQ(host.rereads, 1);
        // The parentheses build a list of c.returns entries, all false: one entry for the first
        // case and two for the second. Braces would be read as the list's own elements.
        EXPECT_EQ(host.returns, QList<bool>(c.returns, false));
        EXPECT_EQ(host.deleted, c.deletePlayed ? QStringList{QStringLiteral("DBD-20261223")} : QStringList{});
        host.deleted.clear();
        EXPECT_FALSE(screen.shown());
        EXPECT_EQ(player().elapse(), QStringLiteral("00:00"));
        EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 1x"));
        EXPECT_EQ(speed.pitchShiftFactor(), 1);
        EXPECT_EQ(host.quits, 0);
    }
}

// Only an end that was listened to counts as played: an end reached by a
// seek or a skip runs the end's steps but keeps the download.
TEST_F(PlayerScreenTest, AnEndReachedByASeekOrASkipKeepsTheDownload)
{
    // `reach` brings the open episode to its end in its own way, and `deleted` says whether that
    // end counts as played.
    struct Case
    {
        const char* what;
        std::function<void()> reach;
        bool deleted;
    };
    // What differs is how much was heard without a jump before the end at 600 s. From 595 that is
    // 5 s and the download stays; from 589 it is 11 s and the download goes. Starting at 580,
    // jumpAhead() leaves at most 6 s to play, again too few. The clock runs a second past the end
    // in the timed cases from 595 and 589.
    const Case cases[] = {
        {"a seek to the end", [this] { player().seekTo(600); }, false},
        {"a seek near the end", [this] { player().seekTo(595); clock.advance(6'000); }, false},
        {"a skip close to the end", [this] { player().seekTo(580); player().jumpAhead(); clock.advance(6'000); }, false},
        {"the last eleven seconds heard", [this] { player().seekTo(589); clock.advance(12'000); }, true},
    };
    host.deletePlayed = true;
    host.bookmarked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.deleted.clear();
        open(QStringLiteral("/storage/DBD-20261223.mp4"));
        ASSERT_TRUE(screen.shown());
        c.reach();
        // The seek straight to 600 moves no time by itself, so whatever is due on the clock is run
        // before the checks.
        clock.runPending();
        EXPECT_FALSE(screen.shown()) << "the end's steps ran";
        EXPECT_EQ(host.deleted.isEmpty(), !c.deleted);
    }
}

TEST_F(PlayerScreenTest, APlayedDownloadGoesWithItsBookmarkAndTodaysScreenFollows)
{
    host.deletePlayed = true;
    // The host now calls handlePlayerDelete() from inside the deletion, which is the path that
    // shows the throbber and refreshes today's download.
    host.bookmarked = true;
    open(QStringLiteral("/storage/DBD-20261223.mp4"));
    ASSERT_TRUE(player().isLocal());
    playToTheEnd();
    EXPECT_EQ(host.deleted, QStringList{QStringLiteral("DBD-20261223")});
    EXPECT_TRUE(throbber.visible()) << "while the download is deleted";
    EXPECT_EQ(host.todayRefreshes, 1);
    EXPECT_FALSE(screen.shown());
}

TEST_F(PlayerScreenTest, WhenBroadcastEndsTheAppQuitsAndOfflineTheEndIsIgnored)
{
    open();
    sleep.chooseOption(int(SleepOption::WhenBroadcastEnds));
    // Set after the episode has loaded, so that the end is what meets the lost connection. The
    // sleep option is already chosen, yet the app does not quit and the panel stays, which leaves
    // the same episode open for the second half.
    host.connected = false;
    playToTheEnd();
    EXPECT_EQ(host.quits, 0);
    EXPECT_TRUE(screen.shown());
    host.connected = true;
    // Goes back to the start so that playToTheEnd() can bring the same episode to its end once
    // more, this time online. The sleep option must have survived the ignored end, or there would
    // be no quit to count.
    player().setPosition(0);
    playToTheEnd();
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(sleep.sleepMode(), SleepOption::Off);
}

TEST_F(PlayerScreenTest, TheEndDuringADownloadWaitsAndThePanelStaysOpen)
{
    open();
    // Set after the opening, so that just the end and the attempts to leave meet a running
    // download. The end is passed to the host exactly once, and neither the bookmarks are read nor
    // the panel closed until then.
    host.downloading = true;
    playToTheEnd();
    EXPECT_EQ(host.endsAfterDownload, 1);
    EXPECT_TRUE(screen.shown()) << "nothing ends in the middle of the download";
    EXPECT_EQ(host.quits, 0);
    EXPECT_EQ(host.rereads, 0);
    // All three ways out are tried in a row, and the empty list of returns shows that none of them
    // got as far as the host.
    screen.onBackKey();
    screen.goBackPlayer();
    screen.onSwipe(1);
    EXPECT_TRUE(screen.shown()) << "the panel cannot leave the download behind";
    EXPECT_TRUE(host.returns.isEmpty());
}

TEST_F(PlayerScreenTest, TheSoftResetHidesThePanelButKeepsTheScreen)
{
    open();
    screen.resetPlayerSoft();
    EXPECT_FALSE(screen.shown());
    EXPECT_EQ(panel.mdGrid2()->selectedIndex(), -1);
    EXPECT_FALSE(player().controls()->slide()->visible());
    EXPECT_TRUE(host.returns.isEmpty());
}

TEST_F(PlayerScreenTest, TheHideTransitionPausesThePlayer)
{
    open();
    ASSERT_TRUE(player().playing());
    // Makes sure the bar menu is visible before the call, so that finding it hidden afterwards is
    // the work of hidePlayer().
    panel.barMenu()->show();
    screen.hidePlayer();
    EXPECT_FALSE(player().playing());
    EXPECT_FALSE(panel.barMenu()->visible());
}

TEST_F(PlayerScreenTest, EveryCloseStopsTheSoundAndReturnsToTheScreens)
{
    struct Case
    {
        const char* name;
        std::function<void(PlayerScreen&)> close;
        // The value passed to returnToScreens(), not the state before the close. The episode plays
        // in each case, yet the button, the back key and the swipe report false and the lost
        // connection alone reports true.
        bool wasPlaying;
        bool shownAtReturn; // the swipe returns while the panel still shows
    };
    const Case cases[] = {{"closeButton", [](PlayerScreen& s) { s.goBackPlayer(); }, false, false},
                          {"backKey", [](PlayerScreen& s) { s.onBackKey(); }, false, false},
                          {"swipeRight", [](PlayerScreen& s) { s.onSwipe(1); }, false, true},
                          {"lostConnection", [](PlayerScreen& s) { s.closePlayerAfterLostConnection(); }, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.returns.clear();
        open();
        // The chapter view and the speed are changed from their resting state first, so that each
        // close has something to undo.
        panel.chapterview()->show();
        speed.shiftSpeed(SpeedRating::High);
        c.close(screen);
        EXPECT_FALSE(screen.shown());
        EXPECT_EQ(host.returns, QList<bool>{c.wasPlaying});
        EXPECT_EQ(host.panelShownAtReturn, c.shownAtReturn);
        EXPECT_FALSE(player().playing());
        EXPECT_FALSE(player().engine().ticking()) << "the sound is stopped";
        EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 1x"));
        EXPECT_FALSE(panel.butt1()->enabled());
        EXPECT_FALSE(panel.chapterview()->visible());
        EXPECT_EQ(panel.mdGrid2()->selectedIndex(), -1);
        EXPECT_FALSE(player().controls()->slide()->visible());
        EXPECT_FALSE(player().controls()->bar()->visible());
        EXPECT_TRUE(player().controls()->stat()->text().isEmpty());
        EXPECT_FALSE(panel.downloadarea()->visible());
    }
}

TEST_F(PlayerScreenTest, ALeftSwipeStopsTheSoundAndKeepsThePanel)
{
    open();
    speed.shiftSpeed(SpeedRating::High);
    // The sign is the direction: 1 is the right swipe that closes the panel, -1 the left one that
    // stops the sound. The empty list of returns tells the two apart.
    screen.onSwipe(-1);
    EXPECT_TRUE(screen.shown());
    EXPECT_FALSE(player().engine().ticking());
    EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 1x"));
    EXPECT_TRUE(host.returns.isEmpty());
}

// The left swipe's stop resets the speed: what plays after it is 1x, from
// where the sound stopped.
TEST_F(PlayerScreenTest, AResumeAfterALeftSwipePlaysOnAtNormalSpeedFromWhereItStopped)
{
    // All of this has to be in place before open(), since it is the opening that sets up the
    // filter. The assertion after it stops the test early if the episode took the simple path,
    // where there is no tempo to read.
    host.rating = SpeedRating::High;
    host.speedSetting = true;
    player().setSimpleplayer(false);
    open();
    ASSERT_NE(player().engine().filter(), nullptr);
    // Each tap goes one step up, from 1x to 1.5x and then 2x. Ten seconds of clock at 2x are 20 s
    // of the episode, hence the 20,000 ms expected, with 50 ms allowed either way.
    screen.shiftSpeed();
    screen.shiftSpeed();
    clock.advance(10'000);
    screen.onSwipe(-1);
    const double stopped = player().position();
    EXPECT_NEAR(stopped, 20'000, 50) << "ten seconds at 2x";
    EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 1x"));
    EXPECT_EQ(speed.pitchShiftFactor(), 1);
    EXPECT_EQ(player().engine().filter()->tempo(), 1) << "the sound agrees with the caption";

    player().playPause();
    player().playPause();
    ASSERT_TRUE(player().playing());
    // The place must be kept across the stop: a restart would give a value near 0 here. The next
    // ten seconds must then add 10,000 ms; 20,000 would mean that the old tempo was still in the
    // filter.
    EXPECT_NEAR(player().position(), stopped, 50);
    clock.advance(10'000);
    EXPECT_NEAR(player().position(), stopped + 10'000, 50) << "at 1x";
}

TEST_F(PlayerScreenTest, ADamagedDownloadOffersItsDeletionAndAStreamThatFailsSaysSoInThePanel)
{
    // A stream comes first because a failure must leave no trace of the other path: no dialog, no
    // vibration, and the panel stays open with the message in its status line.
    screen.openEpisode(host.record, std::nullopt);
    sources.last().arrive(10, 100);
    sources.last().fail();
    EXPECT_EQ(host.damagedPlays, 0);
    EXPECT_EQ(device.dialogs().openCount(), 0) << "no word of a damaged download";
    EXPECT_TRUE(device.vibrations().empty());
    EXPECT_TRUE(screen.shown());
    EXPECT_EQ(player().controls()->stat()->text(), QStringLiteral("The episode could not be loaded."));
    EXPECT_FALSE(player().controls()->bar()->visible());

    // Both answers count as a damaged play, so the total is 2, but the guid is noted once, for
    // DELETE. KEEP leaves the file alone.
    for (const char* answer : {"KEEP", "DELETE"}) {
        SCOPED_TRACE(answer);
        screen.openEpisode(host.record, QStringLiteral("/storage/DBD-20261223.mp4"));
        sources.last().fail();
        EXPECT_FALSE(screen.shown()) << "the list shows again under the dialog";
        ASSERT_NE(device.dialogs().current(), nullptr);
        EXPECT_EQ(device.dialogs().current()->title, QStringLiteral("Download Damaged!"));
        EXPECT_EQ(device.vibrations().back(), 0.5);
        ASSERT_TRUE(device.dialogs().answer(QString::fromLatin1(answer)));
    }
    EXPECT_EQ(host.damagedPlays, 2);
    EXPECT_EQ(host.damagedDeleted, QStringList{QStringLiteral("DBD-20261223")});
}

TEST_F(PlayerScreenTest, TheRetryOpensTheStreamAfreshFromItsFirstChapter)
{
    open(std::nullopt, false);
    // Moves on from chapter 0 to 1, so that the 0 expected after the retry is a real reset.
    player().doChapNext();
    ASSERT_EQ(chapters.count(), 1);
    // Puts the notice up directly, without waiting for a stall, as what matters here is that the
    // retry takes it down.
    panel.stallNotice()->tell(QStringLiteral("Connection stalled"), QString());
    screen.retryStream();
    EXPECT_FALSE(panel.stallNotice()->visible());
    // One address from the opening and one from the retry. The downloaded copy then adds a third,
    // and its retry adds none, which is why the last count stays at 3.
    EXPECT_EQ(sources.addresses().size(), 2);
    EXPECT_EQ(sources.addresses().last().toString(), host.record.mylink());
    EXPECT_EQ(chapters.count(), 0);

    screen.openEpisode(host.record, QStringLiteral("/storage/DBD-20261223.mp4"));
    sources.last().open();
    screen.retryStream();
    EXPECT_EQ(sources.addresses().size(), 3) << "a downloaded copy is not retried";
}

// The figure is written out: a test that reads it from the notices' own
// constant would follow it anywhere.
TEST_F(PlayerScreenTest, AStreamWithoutANewByteForEightSecondsHasStalled)
{
    clock.advance(500); // the last byte lands between two polls
    open(std::nullopt, false);
    ASSERT_TRUE(screen.shown());
    // The last byte came while open() ran, at 500 ms on the clock. 7.9 s later is still under the
    // limit. Another 1.1 s makes 9 s without a byte, which leaves a full second after the limit
    // for a poll to notice it.
    clock.advance(7'900);
    EXPECT_FALSE(panel.stallNotice()->visible()) << "7.9 s without a byte is no stall";
    clock.advance(1'100);
    ASSERT_TRUE(panel.stallNotice()->visible()) << "told within a poll of 8 s";
    EXPECT_EQ(panel.stallNotice()->heading(), QStringLiteral("Connection stalled"));
    EXPECT_EQ(panel.stallNotice()->text(),
              QStringLiteral("No sound has arrived for 8 seconds. Retry, or close the player."));
}

TEST_F(PlayerScreenTest, TheSpeedButtonSpeedsUpTheEpisodeAndANewOneStartsAtNormalSpeed)
{
    host.rating = SpeedRating::High;
    host.speedSetting = true;
    player().setSimpleplayer(false);
    open();
    ASSERT_TRUE(panel.butt1()->enabled());
    ASSERT_NE(player().engine().filter(), nullptr) << "the speed path plays";
    screen.shiftSpeed();
    screen.shiftSpeed();
    EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 2x"));
    EXPECT_EQ(player().engine().filter()->tempo(), 2);

    // At 2x the last 20 s of the episode take 10 s of clock, so the 21 s are more than enough and
    // the end has reset the speed before the next opening.
    playToTheEnd();
    clock.advance(100);
    ASSERT_FALSE(screen.shown());
    EXPECT_EQ(panel.butt1label()->text(), QStringLiteral("Speed 1x"));
    open();
    ASSERT_NE(player().engine().filter(), nullptr);
    EXPECT_EQ(player().engine().filter()->tempo(), 1);
    // The step counter has to start again along with the tempo. If it had stayed at 2x, this tap
    // would not land on 1.5x.
    screen.shiftSpeed();
    EXPECT_EQ(player().engine().filter()->tempo(), 1.5) << "the next tap selects 1.5x";
}

} // namespace

// The player screen inside the whole application: its host is the app.
namespace {

using PlayerScreenWiringTest = PlayerFixture;

TEST_F(PlayerScreenWiringTest, TheLookupOpensThePanelAtOnceAndTheSourceFillsIt)
{
    app->playToday();
    // playToday() sends a request and waits for the feed; the test answers the newest request by
    // its id. Until then there is no episode, and no audio source to take from the factory.
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_TRUE(panelShown()) << "the panel answers the tap before the sound opens";
    EXPECT_EQ(app->playerPanel()->tit()->text(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_EQ(app->player()->controls()->stat()->text(), QStringLiteral("Loading podcast."));
    FakeAudioSource& source = fakes.audioSources.last();
    source.arrive(30, 100);
    EXPECT_DOUBLE_EQ(app->player()->controls()->bar()->fraction(), 0.3);
    source.setDecodedLength(Frames::fromMs(600'000));
    source.open();
    EXPECT_TRUE(panelShown());
    source.progress(100, 100);
    source.complete();
    EXPECT_TRUE(app->playerPanel()->barMenu()->visible());
}

TEST_F(PlayerScreenWiringTest, PlayAndDownloadStartsTheDownloadOnlyOnline)
{
    // The download is asked for with the feed's own item node, so it is decoded here from the same
    // text that later answers the lookup.
    XmlNode item = XmlDecoder().decode(todayFeedXml()).root.child(u"channel").child(u"item");
    fakes.device.reachability().setReachable(false);
    app->requestDownload(item);
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_TRUE(fakes.downloader.starts().isEmpty()) << "offline it only plays";
    fakes.device.reachability().setReachable(true);
    app->requestDownload(item);
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    // The list covers both requests. With a size of 1 after the second, the one made offline has
    // added nothing even in hindsight.
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(QStringLiteral("/DBD-20261223.mp4")));
    EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOADING"));
}

TEST_F(PlayerScreenWiringTest, ADownloadPlaysFromDiskOnlyWhenTheDatabaseListsIt)
{
    // An empty file is enough: the choice between disk and stream is made without reading any
    // sound from it. It stays in place for both halves, so the database row is the one thing that
    // changes between them.
    QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_TRUE(app->playerPanel()->downloadarea()->visible()) << "on disk but not in the database: streamed";
    EXPECT_FALSE(app->player()->isLocal());

    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261223");
    row.title = QStringLiteral("Today");
    // The row carries the same guid as the feed's episode, and getGUIDs() follows before the
    // lookup runs again.
    app->database().addBookmark(row);
    app->database().getGUIDs();
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_FALSE(app->playerPanel()->downloadarea()->visible());
    EXPECT_TRUE(app->player()->isLocal());
    EXPECT_EQ(fakes.audioSources.addresses().last().toLocalFile(), file.fileName());
}

// Counts how often an event reaches it. It is a class because a listener is registered as an
// object together with a pointer to one of its methods.
class ReadCounter
{
public:
    void count() { ++reads; }
    int reads = 0;
};

TEST_F(PlayerScreenWiringTest, APlayedDownloadIsDeletedWhenTheSettingSaysSo)
{
    // The setting is kept as text, "yes" or "no", and is written through updateSettings() before
    // the episode opens.
    app->database().deleteplayed = QStringLiteral("yes");
    app->database().updateSettings();
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261223");
    row.title = QStringLiteral("Today");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    const QString path = fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    openToday();
    ASSERT_TRUE(app->player()->isLocal());
    ReadCounter counter;
    // Registered after the opening, so that reads made on the way there do not count. The listener
    // is a pointer to a local object and has to be removed before the test returns; no assertion
    // that could leave early stands between the two calls.
    app->database().addEventListener(QStringLiteral("bookmarksRead"), &counter, &ReadCounter::count);
    playTheLastSeconds();
    app->database().removeEventListener(QStringLiteral("bookmarksRead"), &counter, &ReadCounter::count);
    EXPECT_EQ(counter.reads, 3) << "the end's own read, and one per reset's return to the screens";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(app->database().checkGUID(QStringLiteral("DBD-20261223")));
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(app->today()->playTodayButton()->visible());
    EXPECT_FALSE(panelShown());
}

// One row of the table below: `name` becomes part of the test's name, closeAppOnComplete chooses
// the sleep option that quits at the end, and deleteplayed is the database's text for the setting.
struct EndDuringDownloadCase
{
    const char* name;
    bool closeAppOnComplete;
    const char* deleteplayed;
};

// PlayerFixture is a test class already, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second test base.
class EndDuringDownloadTest : public PlayerFixture, public ::testing::WithParamInterface<EndDuringDownloadCase>
{
};

TEST_P(EndDuringDownloadTest, TheEndOfTheEpisodeWaitsForARunningDownload)
{
    const EndDuringDownloadCase& c = GetParam();
    app->database().deleteplayed = QLatin1String(c.deleteplayed);
    app->database().updateSettings();
    if (c.closeAppOnComplete)
        app->chooseSleepOption(int(SleepOption::WhenBroadcastEnds));
    openToday();
    app->downloadThis();
    const auto id = fakes.downloader.last().id;
    // Half of the bytes keep the download running while the episode reaches its end. The id is
    // kept because the same download is completed further down.
    ASSERT_TRUE(fakes.downloader.progress(id, 50, 100));

    playTheLastSeconds();
    fakes.clock.runPending();
    EXPECT_TRUE(panelShown()) << "nothing ends in the middle of the download";
    EXPECT_TRUE(app->downloads().isDownloading());
    EXPECT_EQ(fakes.quitRequests, 0);
    // True means that the key was taken: the app neither leaves nor passes it on, and the panel is
    // still there.
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Back)) << "the back key cannot leave the download behind";
    EXPECT_TRUE(panelShown());

    // Completing the download releases the end that was held back. What follows from it is run by
    // runPending(), so the checks come after that and not straight after complete().
    ASSERT_TRUE(fakes.downloader.complete(id, QByteArray("today audio")));
    fakes.clock.runPending();
    EXPECT_FALSE(app->downloads().isDownloading());
    if (c.closeAppOnComplete) {
        EXPECT_EQ(fakes.quitRequests, 1) << "the app quits once the download is safe";
    } else {
        EXPECT_FALSE(panelShown()) << "then the panel resets";
        EXPECT_EQ(fakes.quitRequests, 0);
    }
    // The row stays for "no" and is gone for "yes", in the quitting case too. The text is turned
    // into a std::string because comparing two character pointers with == would compare addresses.
    EXPECT_EQ(app->database().checkGUID(QStringLiteral("DBD-20261223")), std::string(c.deleteplayed) == "no")
        << "the played download goes only when asked";
}

// The generator at the end names each run after its row, for example
// Ends/EndDuringDownloadTest.TheEndOfTheEpisodeWaitsForARunningDownload/reset. GoogleTest wants
// these names unique and without spaces, so a new row needs a plain word of its own.
INSTANTIATE_TEST_SUITE_P(Ends, EndDuringDownloadTest,
                         ::testing::Values(EndDuringDownloadCase{"reset", false, "no"},
                                           EndDuringDownloadCase{"whenBroadcastEnds", true, "no"},
                                           EndDuringDownloadCase{"deletePlayed", false, "yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
