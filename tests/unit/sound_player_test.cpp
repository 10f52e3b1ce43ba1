/*
 * Runs a SoundPlayer against fake sources, stretchers and a host, with a virtual sink and clock,
 * so that loading and playback move when a test says so. A test loads an address, takes the newest
 * source from the factory, opens it, reports progress and possibly completion, then advances the
 * clock and checks texts, events and positions. Playback is covered on two paths, the plain one
 * and the speed path, which start at different shares of the file. The last part checks the speed
 * button and the functions that turn seconds into timecodes and words.
 */
#include "platform/doubles/FakeAudioSource.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "controls/Label.h"
#include "player/PlayerSpeed.h"
#include "player/SampleFilter.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "player/Timecode.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Readable failures for the texts of the controls.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kStream = QStringLiteral("http://127.0.0.1:8390/audio/episode.mp4");
const QString kFile = QStringLiteral("/storage/DBD-20240304.mp4");

// Goes through milliseconds, the unit of fromMs: seconds(2) is 2000 ms, or 88,200 frames.
Frames seconds(double s)
{
    return Frames::fromMs(s * 1000.0);
}

// Stands in for the application around the player. Its state lies in public fields, so a test can
// hide the panel or switch the speed path on directly, and the two counters show how often the
// player called back.
class FakeHost final : public SoundPlayerHost
{
public:
    [[nodiscard]] bool speedEnabled() const override { return speedToggle; }
    [[nodiscard]] const Control& playerview() const override { return panel; }
    [[nodiscard]] Control& barMenu() override { return menu; }
    void loadListeners() override { ++loadListenersCalls; }
    void checkPlayerList() override { ++checkPlayerListCalls; }
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const override { return chapters; }
    // Returns the index of the current chapter, not the number of chapters.
    [[nodiscard]] int count() const override { return chapter; }
    // Sets both fields, so selectedRow leaves -1 once the player has chosen a chapter, even if the
    // index equals the current one.
    void chooseChapter(int index) override { chapter = selectedRow = index; }

    QList<ChapterEntry> chapters;
    int chapter = 0;
    int selectedRow = -1;
    bool speedToggle = false;
    Control panel;
    Control menu;
    int loadListenersCalls = 0;
    int checkPlayerListCalls = 0;
};

// Every event of the player, in order.
class EventLog
{
public:
    // Each event gets its own slot that appends the event's name, so one list keeps the order
    // across the different events.
    explicit EventLog(SoundPlayer& player)
    {
        player.addEventListener(QStringLiteral("loadready"), this, &EventLog::loadready);
        player.addEventListener(QStringLiteral("loadcomplete"), this, &EventLog::loadcomplete);
        player.addEventListener(QStringLiteral("timeread"), this, &EventLog::timeread);
        player.addEventListener(QStringLiteral("playbackcompleted"), this, &EventLog::playbackcompleted);
        player.addEventListener(QStringLiteral("play"), this, &EventLog::play);
        player.addEventListener(QStringLiteral("pause"), this, &EventLog::pause);
    }
    // Empties the log as it returns it, so a call yields what happened since the previous one.
    // Many tests call it just to drop the events of their setup.
    QStringList take() { return std::exchange(m_names, {}); }

private:
    void loadready() { m_names << QStringLiteral("loadready"); }
    void loadcomplete() { m_names << QStringLiteral("loadcomplete"); }
    void timeread() { m_names << QStringLiteral("timeread"); }
    void playbackcompleted() { m_names << QStringLiteral("playbackcompleted"); }
    void play() { m_names << QStringLiteral("play"); }
    void pause() { m_names << QStringLiteral("pause"); }

    QStringList m_names;
};

// What the player's controls show, in one line.
struct Shown
{
    QString stat;
    QString playButton; // the one of the three that shows
    // True if the slider is both visible and enabled.
    bool slider = false;
    bool jumpButtons = false;

    // Lets one expectation compare the whole state of the controls at once.
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* os)
    {
        *os << '{' << s.stat.toStdString() << ", " << s.playButton.toStdString() << ", slider " << s.slider << ", jumps "
            << s.jumpButtons << '}';
    }
};

Shown shown(const SoundPlayer& player)
{
    SoundPlayerControls* c = player.controls();
    // The names of the visible buttons are joined, so two showing together would give "playpause"
    // and fail the comparison, and none would give an empty text.
    QString button;
    if (c->playBtn()->visible())
        button += QStringLiteral("play");
    if (c->pauseBtn()->visible())
        button += QStringLiteral("pause");
    if (c->resumeBtn()->visible())
        button += QStringLiteral("resume");
    // One hidden jump button is enough to turn this false.
    bool jumps = true;
    for (Control* b : c->jumpButtons())
        jumps = jumps && b->visible();
    return {c->stat()->text(), button, c->slide()->visible() && c->slide()->enabled(), jumps};
}

class SoundPlayerTest : public ::testing::Test
{
protected:
    // Playback does not start while the panel is hidden, so it is shown before a test loads
    // anything.
    SoundPlayerTest()
    {
        m_host.panel.show();
    }

    // Loads a stream whose source has opened; `decoded` is what decodes of it so far.
    FakeAudioSource& openStream(Frames decoded = seconds(600))
    {
        // The kind has to be set before the load, which reads it. The source exists once load has
        // asked the factory for it, and its decoded length is set before open so that the player
        // finds it there.
        m_player.setIsLocal(false);
        m_player.load(kStream, QStringLiteral("20:00"));
        FakeAudioSource& source = m_sources.last();
        source.setDecodedLength(decoded);
        source.open();
        return source;
    }

    // A stream past its start threshold, playing.
    FakeAudioSource& playingStream(Frames decoded = seconds(600))
    {
        FakeAudioSource& source = openStream(decoded);
        // 40 % is above the plain path's threshold of 30 % but below the speed path's of half the
        // file, so tests of the speed path report 60 % instead.
        source.progress(400, 1000);
        m_events.take();
        return source;
    }

    // Where playback stands; a channel plays.
    [[nodiscard]] double position() const
    {
        // This is an EXPECT because an ASSERT returns without a value and would not compile in a
        // function that returns a double.
        EXPECT_TRUE(m_player.playing());
        return m_player.position();
    }
    [[nodiscard]] qint64 pausePosition() const { return m_player.engine().pausePosition(); }

    // The order of these members matters: the sink is built on the clock, the player on the five
    // objects before it, and the event log on the player. Destruction runs the other way, so the
    // player goes before the objects it uses.
    VirtualClock m_clock;
    FakeAudioSourceFactory m_sources;
    VirtualSink m_sink{m_clock};
    FakeTimeStretcherFactory m_stretchers;
    FakeHost m_host;
    SoundPlayer m_player{{m_clock, m_sources, m_sink, m_stretchers}, m_host};
    EventLog m_events{m_player};
};

TEST_F(SoundPlayerTest, AFilePathIsNeverReadAsAnAddress)
{
    // GUIDs may carry characters that a URL would take as a query or a fragment.
    const QString path = QStringLiteral("/storage/DBD?x=1#part.mp4");
    m_player.setIsLocal(true);
    m_player.load(path, QStringLiteral("01:00"));
    ASSERT_EQ(m_sources.addresses().size(), 1);
    // Parsed as a URL, the path would end at the question mark and leave just "/storage/DBD".
    EXPECT_EQ(m_sources.addresses().first().toLocalFile(), path);
}

TEST_F(SoundPlayerTest, StartsLoadingWithTheStatusOfItsKind)
{
    m_player.setIsLocal(true);
    m_player.load(kFile, QStringLiteral("12:34"));
    // The pause button shows from the start of the load, although nothing plays yet.
    EXPECT_EQ(shown(m_player), (Shown{QStringLiteral("Loading bookmark."), QStringLiteral("pause"), false, false}));
    EXPECT_EQ(m_events.take(), QStringList{QStringLiteral("timeread")});
    // Until a length is known from the source, the total is the text that was passed to load.
    EXPECT_EQ(m_player.tote(), QStringLiteral("12:34"));
    EXPECT_EQ(m_sources.addresses(), QList<QUrl>{QUrl::fromLocalFile(kFile)});
    EXPECT_TRUE(m_player.isBuffering());
    EXPECT_TRUE(m_player.engine().ticking());
}

TEST_F(SoundPlayerTest, OpeningDispatchesLoadReadyAndResubscribesTheApplication)
{
    openStream();
    // The timeread comes from the load itself and the loadready from the opening of the source.
    EXPECT_EQ(m_events.take(), (QStringList{QStringLiteral("timeread"), QStringLiteral("loadready")}));
    EXPECT_EQ(m_host.loadListenersCalls, 1);
}

// A progress report in bytes, with the status text it should give and whether it should start
// playback.
struct ThresholdCase
{
    qint64 loaded;
    qint64 total;
    const char* stat;
    bool plays;
};

class SoundPlayerThresholdTest : public SoundPlayerTest, public ::testing::WithParamInterface<ThresholdCase>
{
};

// The rounded percentage decides, the same one that is shown. 304 of 1000 is 30.4 %, shown as 30
// and not above the limit; 305 is 30.5 %, shown as 31, and playback starts. The large pair tests
// the same edge: 11,437,500 of 37,500,000 is exactly 30.5 %. The streamlimit latch is set by the
// same report that starts playback.
TEST_P(SoundPlayerThresholdTest, StartsOnceTheShownShareIsAboveThirtyPercent)
{
    openStream();
    m_events.take();
    m_sources.last().progress(GetParam().loaded, GetParam().total);
    EXPECT_EQ(m_player.controls()->stat()->text(), QString::fromLatin1(GetParam().stat));
    EXPECT_EQ(m_player.playing(), GetParam().plays);
    EXPECT_EQ(m_player.streamlimit(), GetParam().plays);
    EXPECT_EQ(m_events.take().contains(QStringLiteral("play")), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(Shares, SoundPlayerThresholdTest,
                         ::testing::Values(ThresholdCase{304, 1000, "Buffered: 30%", false},
                                           ThresholdCase{305, 1000, "Buffered: 31%", true},
                                           ThresholdCase{11'404'999, 37'500'000, "Buffered: 30%", false},
                                           ThresholdCase{11'437'500, 37'500'000, "Buffered: 31%", true},
                                           ThresholdCase{1000, 1000, "Buffered: 100%", true}));

TEST_F(SoundPlayerTest, FillsTheBarByTheTruncatedShare)
{
    openStream();
    m_sources.last().progress(298, 1000); // 29.8 %: 29 of 100 parts
    // The bar cuts the fraction off where the status text rounds it, so the two can differ by one
    // percent.
    EXPECT_DOUBLE_EQ(m_player.controls()->bar()->fraction(), 0.29);
    EXPECT_TRUE(m_player.controls()->bar()->visible());
}

TEST_F(SoundPlayerTest, EstimatesTheTotalFromTheDecodedShareAtTheThreshold)
{
    // The load announced 20:00, so a different total after the threshold can only come from the
    // estimate.
    openStream(seconds(180));
    m_events.take();
    m_sources.last().progress(310, 1000);
    // 180 s decoded from 31 % of the bytes: 580.6 s in all.
    EXPECT_EQ(m_player.tote(), QStringLiteral("09:40"));
    // Nothing played yet when the time was re-announced, so only the start is reported.
    EXPECT_EQ(m_events.take(), QStringList{QStringLiteral("play")});
}

TEST_F(SoundPlayerTest, TheThresholdStartsPlaybackAfterAPauseWhileBuffering)
{
    FakeAudioSource& source = openStream();
    source.progress(100, 1000);
    // A pause before the threshold changes the button but does not cancel the start that the
    // threshold triggers.
    m_player.onPauseBtn();
    EXPECT_EQ(shown(m_player).playButton, QStringLiteral("resume"));
    EXPECT_FALSE(m_player.playing());
    source.progress(400, 1000);
    EXPECT_TRUE(m_player.playing());
    EXPECT_EQ(shown(m_player).playButton, QStringLiteral("pause"));
}

TEST_F(SoundPlayerTest, NothingStartsWhileThePanelIsHiddenAndTheLatchStaysSet)
{
    m_host.panel.hide();
    FakeAudioSource& source = openStream();
    source.progress(400, 1000);
    EXPECT_FALSE(m_player.playing());
    // Crossing the threshold sets the latch even though the hidden panel prevented the start.
    // Later reports find it set and do not try again, which is why showing the panel at 50 %
    // starts nothing.
    EXPECT_TRUE(m_player.streamlimit());
    m_host.panel.show();
    source.progress(500, 1000);
    EXPECT_FALSE(m_player.playing());
}

TEST_F(SoundPlayerTest, ShowsTheSliderAndJumpButtonsOnlyOnceLoaded)
{
    FakeAudioSource& source = playingStream();
    EXPECT_EQ(shown(m_player), (Shown{QStringLiteral("Buffered: 40%"), QStringLiteral("pause"), false, false}));
    source.complete();
    EXPECT_EQ(shown(m_player), (Shown{QStringLiteral("The slider and buttons control playback."), QStringLiteral("pause"), true, true}));
    EXPECT_EQ(m_events.take(), QStringList{QStringLiteral("loadcomplete")});
    EXPECT_FALSE(m_player.controls()->bar()->visible());
    EXPECT_FALSE(m_player.isBuffering());
    // Later reports only clear the status and keep the panel's buttons hidden.
    m_host.menu.show();
    source.progress(1000, 1000);
    EXPECT_EQ(m_player.controls()->stat()->text(), QString());
    EXPECT_FALSE(m_host.menu.visible());
}

TEST_F(SoundPlayerTest, TicksMoveTheSliderAndTheTimes)
{
    FakeAudioSource& source = playingStream(seconds(100.5));
    // The length of 100.5 s is rounded up for the slider's maximum, 101, and cut to 100 for the
    // total, 01:40. What remains is counted from the cut values: 100 - 2 = 98 s, or 01:38.
    m_clock.advance(2500); // the last tick came at 2000 ms
    EXPECT_EQ(m_player.elapse(), QStringLiteral("00:02"));
    EXPECT_EQ(m_player.controls()->slide()->value(), 2);
    EXPECT_EQ(m_player.controls()->slide()->maximum(), 101);
    EXPECT_EQ(m_player.tote(), QStringLiteral("01:40"));
    EXPECT_EQ(m_player.remaining(), QStringLiteral("\u221201:38"));
    // The decoded length grows while the stream loads.
    source.setDecodedLength(seconds(200));
    // The clock now stands at 3500 ms and the last tick at 3000, so the remaining time is 200 - 3
    // = 197 s.
    m_clock.advance(1000);
    EXPECT_EQ(m_player.tote(), QStringLiteral("03:20"));
    EXPECT_EQ(m_player.remaining(), QStringLiteral("\u221203:17"));
    EXPECT_EQ(m_player.remainingWords(), QStringLiteral("3 minutes 17 seconds left"));
    // One timeread for each tick, at 1000, 2000 and 3000 ms.
    EXPECT_EQ(m_events.take().count(QStringLiteral("timeread")), 3);
}

TEST_F(SoundPlayerTest, PausingRecordsThePositionAndResumingPlaysOnFromIt)
{
    playingStream();
    m_clock.advance(5000);
    m_player.onPauseBtn();
    EXPECT_NEAR(double(pausePosition()), 5000, 2);
    EXPECT_EQ(m_events.take().last(), QStringLiteral("pause"));
    // The three seconds spent paused must not count: 5000 ms before the pause and 1000 after the
    // resume make 6000.
    m_clock.advance(3000);
    m_player.onResumeBtn();
    // Resuming uses the pause position up, so a later start cannot pick up an old one.
    EXPECT_EQ(pausePosition(), 0);
    m_clock.advance(1000);
    EXPECT_NEAR(position(), 6000, 2);
    EXPECT_EQ(shown(m_player).playButton, QStringLiteral("pause"));
}

TEST_F(SoundPlayerTest, ASeekWhilePausedResumesFromTheNewPosition)
{
    playingStream();
    m_clock.advance(5000);
    m_player.onPauseBtn();
    // A seek is also a start: it plays from the target and clears the recorded pause position,
    // with no resume in between.
    m_player.setPosition(60'000);
    EXPECT_TRUE(m_player.playing());
    EXPECT_EQ(pausePosition(), 0);
    m_clock.advance(1000);
    EXPECT_NEAR(position(), 61'000, 2);
}

// A seek target in milliseconds and whether it ends an episode that is 120,000 ms long.
struct EndCase
{
    double targetMs;
    bool completes;
};

class SoundPlayerSeekEndTest : public SoundPlayerTest, public ::testing::WithParamInterface<EndCase>
{
};

// The end itself counts as past the last frame: 119,999 ms still plays, 120,000 completes. On this
// path the completion is dispatched during the call, so the clock is not advanced before the
// events are read.
TEST_P(SoundPlayerSeekEndTest, ASeekToOrPastTheDecodedEndCompletesTheEpisode)
{
    playingStream(seconds(120)); // 5,292,000 frames: exactly 120,000 ms
    m_player.setPosition(GetParam().targetMs);
    const QStringList events = m_events.take();
    EXPECT_EQ(events.contains(QStringLiteral("playbackcompleted")), GetParam().completes);
    EXPECT_EQ(m_player.playing(), !GetParam().completes);
    EXPECT_EQ(pausePosition(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, SoundPlayerSeekEndTest,
                         ::testing::Values(EndCase{119'999, false}, EndCase{120'000, true}, EndCase{500'000, true}));

TEST_F(SoundPlayerTest, DraggingTheSliderToItsMaximumEndsTheEpisode)
{
    // The length is not a whole number of seconds on purpose. A maximum of 90 would seek to 90,000
    // ms, which lies before the end at 90,200, so the maximum has to be rounded up for the drag to
    // reach the end.
    FakeAudioSource& source = playingStream(seconds(90.2));
    source.complete();
    m_clock.advance(1000);
    SliderControl* slide = m_player.controls()->slide();
    m_player.startSeek();
    m_events.take();
    m_player.seekTo(slide->maximum());
    EXPECT_TRUE(m_events.take().contains(QStringLiteral("playbackcompleted")));
    EXPECT_FALSE(m_player.playing());
}

TEST_F(SoundPlayerTest, TicksLeaveTheSliderAloneDuringADragAndTheDropSeeks)
{
    playingStream();
    m_clock.advance(3000);
    SliderControl* slide = m_player.controls()->slide();
    ASSERT_EQ(slide->value(), 3);
    // A drag runs from startSeek to seekTo. In between watch is false and the ticks leave both the
    // slider and the elapsed text as they were.
    m_player.startSeek();
    EXPECT_FALSE(m_player.watch());
    m_clock.advance(5000);
    EXPECT_EQ(slide->value(), 3);
    EXPECT_EQ(m_player.elapse(), QStringLiteral("00:03"));
    // The slider counts in seconds, so this seeks to 100,000 ms and a second later the time is
    // 01:41.
    m_player.seekTo(100);
    EXPECT_TRUE(m_player.watch());
    EXPECT_EQ(m_host.checkPlayerListCalls, 1);
    EXPECT_EQ(shown(m_player).playButton, QStringLiteral("pause"));
    m_clock.advance(1000);
    EXPECT_EQ(m_player.elapse(), QStringLiteral("01:41"));
    EXPECT_EQ(slide->value(), 101);
}

TEST_F(SoundPlayerTest, TheKeysSeekFifteenSecondsWithinTheSlider)
{
    FakeAudioSource& source = playingStream(seconds(100.5));
    source.complete(); // the slider runs to 101
    m_clock.advance(3000);
    // Counts from the current position, 3 + 15 = 18 s. The result is held between 0 and the
    // slider's maximum.
    m_player.seekBy(15);
    EXPECT_NEAR(position(), 18'000, 2);
    EXPECT_EQ(m_host.checkPlayerListCalls, 1);
    m_player.seekBy(-60);
    EXPECT_NEAR(position(), 0, 2) << "no further back than the start";
    m_events.take();
    // 500 s is cut to the maximum of 101, which lies past the 100.5 s decoded, so the seek
    // completes the episode.
    m_player.seekBy(500);
    EXPECT_EQ(m_player.controls()->slide()->value(), 101);
    EXPECT_TRUE(m_events.take().contains(QStringLiteral("playbackcompleted"))) << "the slider's end is the episode's";
}

TEST_F(SoundPlayerTest, ThePlayButtonsCaptionNamesTheOneThatShows)
{
    // The spy is set up before the load and so also counts changes made while loading; the test
    // therefore asks for at least three and not for an exact number.
    QSignalSpy changes(&m_player, &SoundPlayer::transportTextChanged);
    playingStream();
    EXPECT_EQ(m_player.transportText(), QStringLiteral("PAUSE"));
    m_player.playPause();
    EXPECT_EQ(m_player.transportText(), QStringLiteral("RESUME"));
    m_player.doStop();
    EXPECT_EQ(m_player.transportText(), QStringLiteral("PLAY"));
    m_player.playPause();
    EXPECT_EQ(m_player.transportText(), QStringLiteral("PAUSE"));
    EXPECT_TRUE(m_player.playing());
    EXPECT_GE(changes.count(), 3) << "the view hears of every turn";
}

TEST_F(SoundPlayerTest, ANewLoadWhilePlayingPausesAndResetsTheControls)
{
    FakeAudioSource& source = playingStream();
    source.complete();
    m_clock.advance(4000);
    m_events.take();
    m_player.setIsLocal(true);
    m_player.load(kFile, QStringLiteral("05:00"));
    // The old episode is paused before the new one announces its time. The first two events are
    // compared because this order is what matters here.
    EXPECT_EQ(m_events.take().mid(0, 2), (QStringList{QStringLiteral("pause"), QStringLiteral("timeread")}));
    EXPECT_FALSE(m_player.playing());
    // The pause that the load causes must leave no position behind, or the new episode would start
    // in the middle.
    EXPECT_EQ(pausePosition(), 0);
    EXPECT_EQ(m_player.elapse(), QStringLiteral("00:00"));
    EXPECT_EQ(m_player.tote(), QStringLiteral("05:00"));
    EXPECT_FALSE(m_player.streamlimit());
    EXPECT_EQ(shown(m_player), (Shown{QStringLiteral("Loading bookmark."), QStringLiteral("pause"), false, false}));
    EXPECT_EQ(m_player.controls()->slide()->value(), 0);
    EXPECT_FALSE(m_player.controls()->playerline()->visible());
    EXPECT_TRUE(m_player.controls()->outerbar()->visible());
    EXPECT_EQ(m_sources.addresses().size(), 2);
}

TEST_F(SoundPlayerTest, TheChannelsEndCompletesTheEpisodeAndPauses)
{
    FakeAudioSource& source = playingStream(seconds(2));
    // Completed before the clock moves: two seconds are less than the playback buffer that a
    // stream still loading waits for.
    source.complete();
    m_events.take();
    m_clock.advance(2100);
    // The tick at 2000 ms comes before the end of the sound, and the completion is announced
    // before the pause it leads to.
    EXPECT_EQ(m_events.take(), (QStringList{QStringLiteral("timeread"), QStringLiteral("timeread"), QStringLiteral("playbackcompleted"),
                                            QStringLiteral("pause")}));
    EXPECT_FALSE(m_player.playing());
    EXPECT_EQ(m_sink.framesConsumed(), seconds(2).count());
}

TEST_F(SoundPlayerTest, AStreamingChannelWaitsForItsPlaybackBuffer)
{
    FakeAudioSource& source = playingStream(seconds(4));
    m_clock.advance(1000);
    EXPECT_EQ(source.framesRead(), 0) << "4 s are decoded: less than the 4096 ms buffer";
    // 4100 ms is just above the buffer of 4096 ms, so reading starts on a later retry. The wait
    // for that retry is what the tolerance of 50 ms below allows for.
    source.setDecodedLength(seconds(4.1));
    m_clock.advance(1000);
    EXPECT_GT(source.framesRead(), 0);
    EXPECT_NEAR(position(), 1000, 50);
}

TEST_F(SoundPlayerTest, DoStopKeepsTheChannelHeldAndShowsThePlayButton)
{
    playingStream();
    m_clock.advance(2000);
    m_player.doStop();
    m_clock.advance(2000);
    // The channel is stopped but not released, so playing() stays true and the position can still
    // be read, unchanged after two more seconds.
    EXPECT_TRUE(m_player.playing());
    EXPECT_NEAR(position(), 2000, 2);
    EXPECT_EQ(shown(m_player).playButton, QStringLiteral("play"));
}

TEST_F(SoundPlayerTest, ReadTimeShowsTheCurrentTimeTextWhilePlaying)
{
    // With nothing loaded there is no channel, and no timeread is dispatched.
    m_player.readTime();
    EXPECT_TRUE(m_events.take().isEmpty());
    playingStream();
    m_clock.advance(3000);
    m_player.readTime();
    EXPECT_EQ(m_player.elapse(), QStringLiteral("00:00"));
    EXPECT_EQ(m_events.take().last(), QStringLiteral("timeread"));
}

TEST_F(SoundPlayerTest, ThePlayButtonPlaysFromThePausePosition)
{
    playingStream();
    m_clock.advance(3000);
    m_player.pause();
    // The play button honours the recorded pause position as the resume button does: 3000 ms plus
    // one second gives 4000.
    m_player.onPlayBtn();
    EXPECT_TRUE(m_player.playing());
    m_clock.advance(1000);
    EXPECT_NEAR(position(), 4000, 2);
}

// Puts the player on the speed path, which needs both the host's toggle and a player that is not
// simple. The constructor does this, so it is in force before a test loads a source.
class SoundPlayerSpeedPathTest : public SoundPlayerTest
{
protected:
    SoundPlayerSpeedPathTest()
    {
        m_host.speedToggle = true;
        m_player.setSimpleplayer(false);
    }
};

TEST_F(SoundPlayerSpeedPathTest, AStreamStartsAboveHalfOfTheFile)
{
    FakeAudioSource& source = openStream();
    // 50.4 % rounds to 50 and is not above half; 50.5 % rounds to 51 and starts playback.
    source.progress(504, 1000);
    EXPECT_FALSE(m_player.playing());
    source.progress(505, 1000);
    EXPECT_TRUE(m_player.playing());
}

// A local file goes through two stages. While the source loads, the panel appears once the share
// is above 25 %. After completion a second count runs from 0 to 99 in steps of 10 ms, and playback
// waits for it to finish.
TEST_F(SoundPlayerSpeedPathTest, ALocalFileCountsToNinetyNineBeforeItStarts)
{
    m_player.setIsLocal(true);
    m_player.load(kFile, QStringLiteral("20:00"));
    FakeAudioSource& source = m_sources.last();
    source.setDecodedLength(seconds(1200));
    m_events.take();
    source.open();
    EXPECT_TRUE(m_events.take().isEmpty()) << "the panel shows only at a quarter of the file";
    // The listeners are loaded when the source opens, well before loadready is dispatched.
    EXPECT_EQ(m_host.loadListenersCalls, 1);
    source.progress(250, 1000);
    EXPECT_TRUE(m_events.take().isEmpty());
    source.progress(260, 1000);
    EXPECT_EQ(m_events.take(), QStringList{QStringLiteral("loadready")});
    source.progress(1000, 1000);
    EXPECT_EQ(m_player.controls()->stat()->text(), QStringLiteral("Buffered: 100%"));
    source.complete();
    // The count shows n percent after 10 * (n + 1) ms: 0 at 10 ms and 99 at 1000 ms. One more
    // step, at 1010 ms, starts playback.
    m_clock.advance(10);
    EXPECT_EQ(m_player.controls()->stat()->text(), QStringLiteral("Buffered: 0%"));
    m_clock.advance(990);
    EXPECT_EQ(m_player.controls()->stat()->text(), QStringLiteral("Buffered: 99%"));
    EXPECT_FALSE(m_player.playing());
    EXPECT_FALSE(m_events.take().contains(QStringLiteral("loadcomplete")));
    m_clock.advance(10);
    EXPECT_TRUE(m_player.playing());
    EXPECT_EQ(m_events.take().last(), QStringLiteral("loadcomplete"));
    EXPECT_EQ(shown(m_player), (Shown{QStringLiteral("The slider and buttons control playback."), QStringLiteral("pause"), true, true}));
    // The counter is back at zero, ready for the next file.
    EXPECT_EQ(m_player.fakestream(), 0);
}

// A stream on the speed path past its threshold, playing at tempo 1.
class SoundPlayerSpeedPlaybackTest : public SoundPlayerSpeedPathTest
{
protected:
    // Loads an episode and takes it past the start at half of the file. With complete set to false
    // the source is still loading, so a test can let playback run into the end of what is decoded
    // and then add more.
    FakeAudioSource& speedStream(Frames decoded = seconds(1200), bool complete = true)
    {
        FakeAudioSource& source = openStream(decoded);
        source.progress(600, 1000);
        if (complete) {
            source.progress(1000, 1000);
            source.complete();
        }
        m_events.take();
        return source;
    }
    // The left samples heard, given the frames consumed when each pause came
    // and what had been heard by then: frames pulled but not heard are cut.
    static std::vector<float> heardLeft(const std::vector<float>& recorded, const std::vector<std::pair<qint64, qint64>>& pauses)
    {
        std::vector<float> heard;
        qint64 from = 0;
        qint64 heardBefore = 0;
        auto keep = [&](qint64 begin, qint64 end) {
            // The recording interleaves two channels, so frame f has its left sample at index 2f.
            for (qint64 f = begin; f < end; ++f)
                heard.push_back(recorded[std::size_t(f * 2)]);
        };
        for (const auto& [consumed, heardTotal] : pauses) {
            keep(from, from + (heardTotal - heardBefore));
            from = consumed;
            heardBefore = heardTotal;
        }
        keep(from, qint64(recorded.size() / 2));
        return heard;
    }
};

TEST_F(SoundPlayerSpeedPlaybackTest, TheMembersComeAtTheThresholdAtTempoOneAndEachEpisodeGetsNewOnes)
{
    FakeAudioSource& first = openStream();
    EXPECT_EQ(m_player.engine().filter(), nullptr) << "no members before the threshold";
    // Without members a change of speed has nothing to act on and is not kept for later: the
    // filter made at the threshold still has tempo 1.
    m_player.updateFilter(2);
    EXPECT_EQ(m_player.engine().stretcher(), nullptr);
    first.progress(600, 1000);
    ASSERT_NE(m_player.engine().filter(), nullptr);
    EXPECT_EQ(m_player.engine().filter()->tempo(), 1);
    m_player.updateFilter(2);
    EXPECT_EQ(m_stretchers.made.last()->tempo(), 2);

    // This loads a second episode in the same player. It gets its own stretcher, so the speed of 2
    // does not carry over.
    speedStream();
    ASSERT_EQ(m_stretchers.made.size(), 2);
    EXPECT_EQ(m_player.engine().filter()->tempo(), 1) << "a new episode starts at normal speed";
}

// Before the threshold the speed path has no members, so a resume plays on
// the plain path; the members go on from there, and so does the sound.
TEST_F(SoundPlayerSpeedPlaybackTest, AResumeBeforeTheThresholdGoesOnOnTheSpeedPathFromWhereItPlayed)
{
    FakeAudioSource& source = openStream(seconds(1200));
    source.progress(400, 1000);
    ASSERT_FALSE(m_player.playing()) << "below half of the file";
    m_player.onPauseBtn();
    m_player.onResumeBtn();
    ASSERT_TRUE(m_player.playing()) << "on the plain path";
    // 30,000 ms would be frame 1,323,000, a whole number of pattern lengths, and a sound wrongly
    // restarted at frame 0 would begin with the same sample. Frame 1,328,424 tells the two apart.
    m_clock.advance(30'123); // off the source's 1000-frame pattern
    // Recording starts just before the threshold, so the first recorded sample belongs to the
    // switch to the speed path.
    m_sink.setRecording(true);
    source.progress(600, 1000);
    ASSERT_NE(m_player.engine().filter(), nullptr);
    const double from = m_player.readposition();
    EXPECT_NEAR(from, 30'123, 50) << "not back at 0:00";
    m_clock.advance(10'000);
    EXPECT_NEAR(m_player.readposition(), 40'123, 50);
    ASSERT_FALSE(m_sink.recorded().empty());
    EXPECT_EQ(m_sink.recorded().front(), FakeAudioSource::sampleAt(Frames::fromMs(from).count())) << "the sound goes on from there too";
    m_player.updateFilter(2);
    // Ten seconds at double speed move the position by 20 s, from 40,123 to 60,123 ms.
    m_clock.advance(10'000);
    EXPECT_NEAR(m_player.readposition(), 60'123, 50);

    // Paused before the threshold: the threshold resumes from the pause.
    FakeAudioSource& paused = openStream(seconds(1200));
    paused.progress(400, 1000);
    m_player.onPauseBtn();
    m_player.onResumeBtn();
    m_clock.advance(20'000);
    // Now nothing plays when the threshold comes, so the position has to come from the recorded
    // pause and not from a running channel.
    m_player.onPauseBtn();
    paused.progress(600, 1000);
    EXPECT_NEAR(m_player.readposition(), 20'000, 50);
}

TEST_F(SoundPlayerSpeedPlaybackTest, TheElapsedTimeStaysAtAChangeAndThenRunsAtTheNewSpeed)
{
    speedStream();
    m_clock.advance(600'000);
    EXPECT_NEAR(m_player.readposition(), 600'000, 50);
    m_player.updateFilter(1.5);
    // One second at 1.5 gives 601.5 s, shown as 10:01. If the new speed were applied to the ten
    // minutes already played, the time would jump to about 15:00.
    m_clock.advance(1000);
    EXPECT_EQ(m_player.elapse(), QStringLiteral("10:01"));
    m_clock.advance(9000);
    EXPECT_NEAR(m_player.readposition(), 615'000, 50);
    EXPECT_EQ(m_player.elapse(), QStringLiteral("10:15"));
    EXPECT_EQ(m_player.controls()->slide()->value(), 615);
}

TEST_F(SoundPlayerSpeedPlaybackTest, PauseAndResumeReplayWhatWasNotHeardAtAnySpeed)
{
    for (double tempo : {1.0, 2.0}) {
        SCOPED_TRACE(tempo);
        // Uses its own sink with requests of random size, so that the pauses fall at varying
        // distances from the edges of a request. The player is built on that sink but shares the
        // clock, sources and host of the fixture.
        VirtualSink sink{m_clock, VirtualSink::Requests::Random, 5};
        SoundPlayer player{{m_clock, m_sources, sink, m_stretchers}, m_host};
        player.setSimpleplayer(false);
        player.setIsLocal(false);
        player.load(kStream, QStringLiteral("20:00"));
        m_sources.last().setDecodedLength(seconds(1200));
        m_sources.last().open();
        m_sources.last().progress(600, 1000);
        player.updateFilter(tempo);
        // Nothing has been pulled yet at the chosen tempo, as the clock has not moved since the
        // load; the recording therefore holds the episode from its first frame.
        sink.setRecording(true);
        std::vector<std::pair<qint64, qint64>> pauses;
        for (int ms : {1237, 2711, 433}) {
            m_clock.advance(ms);
            player.pause();
            // Consumed frames include those pulled ahead, while the channel offset gives what was
            // heard. The extra 0.001 ms is about 0.04 of a frame and keeps a rounding error from
            // costing a whole frame.
            pauses.emplace_back(sink.framesConsumed(), Frames::fromMs(player.engine().channelOffset() + 0.001).count());
            m_clock.advance(500);
            player.play();
        }
        m_clock.advance(1000);
        const std::vector<float> heard = heardLeft(sink.recorded(), pauses);
        // Makes sure the loop below has something to compare; an empty recording would pass it.
        ASSERT_GT(heard.size(), 5000u);
        // After the unheard frames are cut, the samples must follow the source without a gap or a
        // repeat. At tempo 2 heard frame 100 has to be source frame 200.
        for (std::size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], FakeAudioSource::sampleAt(qint64(double(i) * tempo))) << "heard frame " << i;
    }
}

TEST_F(SoundPlayerSpeedPlaybackTest, AChangeWhilePausedIsHeardOnResumeFromThePausePosition)
{
    speedStream();
    m_clock.advance(60'000);
    m_player.onPauseBtn();
    // The speed path keeps its pause position in a field of its own, separate from the one the
    // plain path uses.
    EXPECT_NEAR(double(m_player.engine().advancedPausePosition()), 60'000, 50);
    const double paused = double(m_player.engine().advancedPausePosition());
    m_player.updateFilter(2);
    m_clock.advance(5000);
    m_player.onResumeBtn();
    // The five seconds before the resume add nothing, and the ten after it count double, so the
    // position lies 20 s past the pause.
    m_clock.advance(10'000);
    EXPECT_NEAR(m_player.readposition(), paused + 20'000, 50);
}

TEST_F(SoundPlayerSpeedPlaybackTest, ASkipAfterPauseAndResumeCountsFromThePositionSinceTheResume)
{
    speedStream();
    m_clock.advance(30'000);
    m_player.onPauseBtn();
    // A skip moves by 15 s and starts playback, here from 30 s to 15 s.
    m_player.jumpBack();
    EXPECT_NEAR(m_player.readposition(), 15'000, 50) << "a skip while paused starts from the pause position";
    m_player.onPauseBtn();
    m_player.onResumeBtn();
    m_clock.advance(10'000);
    // 15 s, plus 10 s played since the resume, plus the skip of 15 makes 40. Counting from the old
    // pause position would give 30.
    m_player.jumpAhead();
    EXPECT_EQ(m_player.engine().advancedPausePosition(), 0);
    EXPECT_NEAR(m_player.readposition(), 40'000, 50);
}

TEST_F(SoundPlayerSpeedPlaybackTest, ASeekPastTheEndEndsTheEpisode)
{
    speedStream(seconds(600));
    m_player.setPosition(700'000);
    // On this path the test gives the clock 100 ms before it looks for the completion.
    m_clock.advance(100);
    EXPECT_TRUE(m_events.take().contains(QStringLiteral("playbackcompleted")));
    EXPECT_FALSE(m_player.playing());
}

TEST_F(SoundPlayerSpeedPlaybackTest, AStreamThatFallsBehindWaitsAndPlaysOn)
{
    FakeAudioSource& source = speedStream(seconds(100), false);
    m_player.updateFilter(2);
    // At double speed the 100 s decoded are used up after about 50 s, so the player runs dry
    // within this minute. While the source is incomplete it has to hold the channel and wait.
    m_clock.advance(60'000);
    EXPECT_TRUE(m_player.playing());
    EXPECT_FALSE(m_events.take().contains(QStringLiteral("playbackcompleted"))) << "a stall is not the end";
    const double stalledAt = m_player.readposition();
    EXPECT_LT(stalledAt, 100'000);
    source.setDecodedLength(seconds(200));
    m_clock.advance(10'000);
    EXPECT_GT(m_player.readposition(), 100'000);
    source.progress(1000, 1000);
    source.complete();
    // At most 100 s are left, which take up to 50 s at double speed, so a minute reaches the end.
    // This time the source is complete and running dry means completion.
    m_clock.advance(60'000);
    EXPECT_TRUE(m_events.take().contains(QStringLiteral("playbackcompleted")));
}

TEST_F(SoundPlayerSpeedPlaybackTest, ChapterJumpsLandOnTheChapterAtAnySpeed)
{
    // Chapter starts are texts in seconds: "367" has to land at 367,000 ms.
    for (const char* start : {"0", "367", "961"})
        m_host.chapters.append(ChapterEntry{QString::fromLatin1(start), {}, {}, {}, {}, QStringLiteral("dbd")});
    speedStream();
    m_player.updateFilter(1.5);
    m_clock.advance(2000);
    m_player.doChapNext();
    EXPECT_EQ(m_host.selectedRow, 1);
    // The target is a place in the source and must not be scaled by the speed. Hence the tight
    // tolerance of 1 ms.
    EXPECT_NEAR(m_player.readposition(), 367'000, 1);
    m_clock.advance(1000);
    EXPECT_EQ(m_player.controls()->slide()->value(), 369) << "1.5 s of the source in a second";
    m_player.onPauseBtn();
    m_player.doChapPrev();
    EXPECT_TRUE(m_player.playing()) << "a jump while paused plays";
    EXPECT_NEAR(m_player.readposition(), 0, 1);
}

// A rating as text, with the captions that successive presses of the speed button should give.
struct SpeedButtonCase
{
    const char* rating;
    std::array<const char*, 4> captions; // after each of four presses
};

class SpeedButtonTest : public ::testing::TestWithParam<SpeedButtonCase>
{
};

// The rating limits how far the cycle goes: "high" reaches 2x, "medium" turns back after 1.5x, and
// "low" or an empty rating stays at 1x.
TEST_P(SpeedButtonTest, CyclesTheSpeedsTheRatingAllows)
{
    Label caption;
    PlayerSpeed speed(caption);
    EXPECT_EQ(caption.text(), QStringLiteral("Speed 1x"));
    for (const char* expected : GetParam().captions) {
        speed.shiftSpeed(speedRatingFromText(QString::fromLatin1(GetParam().rating)));
        EXPECT_EQ(caption.text(), QString::fromLatin1(expected));
        // Reads the number out of the caption, "Speed 1.5x" to "1.5x" to "1.5", so the label and
        // the factor in use cannot drift apart.
        EXPECT_EQ(speed.pitchShiftFactor(), caption.text().mid(6).chopped(1).toDouble());
    }
    // The "high" case ends its four presses at 1.5x, so there the reset has something to undo.
    speed.resetSpeed();
    EXPECT_EQ(speed.pitchShiftFactor(), 1);
    EXPECT_EQ(caption.text(), QStringLiteral("Speed 1x"));
}

// gtest does not accept an empty test name, so the case with the empty rating is named here.
INSTANTIATE_TEST_SUITE_P(
    Ratings, SpeedButtonTest,
    ::testing::Values(SpeedButtonCase{"high", {"Speed 1.5x", "Speed 2x", "Speed 1x", "Speed 1.5x"}},
                      SpeedButtonCase{"medium", {"Speed 1.5x", "Speed 1x", "Speed 1.5x", "Speed 1x"}},
                      SpeedButtonCase{"low", {"Speed 1x", "Speed 1x", "Speed 1x", "Speed 1x"}},
                      SpeedButtonCase{"", {"Speed 1x", "Speed 1x", "Speed 1x", "Speed 1x"}}),
    [](const auto& info) { return info.param.rating[0] == '\0' ? std::string("unrated") : std::string(info.param.rating); });

// One time in seconds with its two forms: timecode pads the minutes to two digits, tip does not.
struct TimecodeCase
{
    double seconds;
    const char* timecode;
    const char* tip;
};

class TimecodeTest : public ::testing::TestWithParam<TimecodeCase>
{
};

// Fractions are cut, so 9.99 is still 9 seconds, and negative times show as zero. The hours appear
// from 3600 on, unpadded, and from there both forms agree.
TEST_P(TimecodeTest, ShowsMinutesAndSecondsAndTheHoursFromAnHourOn)
{
    EXPECT_EQ(secondsToTimecode(GetParam().seconds), QString::fromLatin1(GetParam().timecode));
    EXPECT_EQ(positiveNumberTips(GetParam().seconds), QString::fromLatin1(GetParam().tip));
}

INSTANTIATE_TEST_SUITE_P(Times, TimecodeTest,
                         ::testing::Values(TimecodeCase{0, "00:00", "0:00"}, TimecodeCase{9.99, "00:09", "0:09"},
                                           TimecodeCase{65, "01:05", "1:05"}, TimecodeCase{754, "12:34", "12:34"},
                                           TimecodeCase{3599, "59:59", "59:59"}, TimecodeCase{3600, "1:00:00", "1:00:00"},
                                           TimecodeCase{3725, "1:02:05", "1:02:05"}, TimecodeCase{36061, "10:01:01", "10:01:01"},
                                           TimecodeCase{-5, "00:00", "0:00"}));

struct WordsCase
{
    double seconds;
    const char* words;
};

class TimeWordsTest : public ::testing::TestWithParam<WordsCase>
{
};

// Units that are zero are left out, even in the middle: 7205 s is "2 hours 5 seconds". When
// nothing would remain, as for 0 or a negative time, the text is "0 seconds".
TEST_P(TimeWordsTest, SaysEachUnitThatIsThereInTheSingularForOne)
{
    EXPECT_EQ(secondsInWords(GetParam().seconds), QString::fromLatin1(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeWordsTest,
    ::testing::Values(WordsCase{0, "0 seconds"}, WordsCase{1, "1 second"}, WordsCase{59.9, "59 seconds"},
                      WordsCase{60, "1 minute"}, WordsCase{61, "1 minute 1 second"}, WordsCase{84, "1 minute 24 seconds"},
                      WordsCase{120, "2 minutes"}, WordsCase{3600, "1 hour"}, WordsCase{3661, "1 hour 1 minute 1 second"},
                      WordsCase{7205, "2 hours 5 seconds"}, WordsCase{7320, "2 hours 2 minutes"}, WordsCase{-5, "0 seconds"}));

// A place and a length in seconds, with the remaining time as a timecode and both times in words.
struct TimesCase
{
    double elapsed;
    double length;
    const char* remaining;
    const char* elapsedWords;
    const char* remainingWords;
};

class PlayerTimesTest : public SoundPlayerTest, public ::testing::WithParamInterface<TimesCase>
{
};

// Elapsed and remaining count whole seconds each, so they add up to the total shown.
TEST_P(PlayerTimesTest, SaysTheTimeLeftBesideTheTimePlayed)
{
    const TimesCase& c = GetParam();
    // Called directly, without a load, as the texts depend on these two numbers. 84.7 and 600.9
    // are cut to 84 and 600, which leaves 516 s, or 08:36. A place past the length, 605 of 600,
    // leaves zero and not a negative time.
    m_player.showTimes(c.elapsed, c.length);
    // Read as UTF-8 because the minus sign is U+2212, which Latin-1 does not contain; the other
    // texts are plain ASCII.
    EXPECT_EQ(m_player.remaining(), QString::fromUtf8(c.remaining));
    EXPECT_EQ(m_player.elapsedWords(), QString::fromLatin1(c.elapsedWords));
    EXPECT_EQ(m_player.remainingWords(), QString::fromLatin1(c.remainingWords));
}

INSTANTIATE_TEST_SUITE_P(
    Places, PlayerTimesTest,
    ::testing::Values(TimesCase{0, 600, "\u221210:00", "Elapsed 0 seconds", "10 minutes left"},
                      TimesCase{84.7, 600.9, "\u221208:36", "Elapsed 1 minute 24 seconds", "8 minutes 36 seconds left"},
                      TimesCase{30.2, 100.5, "\u221201:10", "Elapsed 30 seconds", "1 minute 10 seconds left"},
                      TimesCase{600, 600.4, "\u221200:00", "Elapsed 10 minutes", "0 seconds left"},
                      TimesCase{605, 600, "\u221200:00", "Elapsed 10 minutes 5 seconds", "0 seconds left"},
                      TimesCase{61, 3725, "\u22121:01:04", "Elapsed 1 minute 1 second", "1 hour 1 minute 4 seconds left"},
                      TimesCase{3725, 7200, "\u221257:55", "Elapsed 1 hour 2 minutes 5 seconds", "57 minutes 55 seconds left"}));

TEST(PositionWordsTest, NamesThePlaceOfTheLengthOrThePlaceAloneWithoutOne)
{
    EXPECT_EQ(positionInWords(84, 1560), QStringLiteral("1 minute 24 seconds of 26 minutes"));
    EXPECT_EQ(positionInWords(0, 3601), QStringLiteral("0 seconds of 1 hour 1 second"));
    // A length of zero means that it is unknown, so the "of" part is dropped and not written as
    // "of 0 seconds".
    EXPECT_EQ(positionInWords(84, 0), QStringLiteral("1 minute 24 seconds"));
}

} // namespace
