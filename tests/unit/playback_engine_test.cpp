/*
 * Runs the playback engine against a fake source, a virtual sink and a virtual clock, and checks
 * what it plays and what it tells its host. A test acts as the network by calling arrive, open,
 * progress and complete on the source, and passes time with advance on the clock. The host turns
 * each report into a short string and keeps them in order; take() hands them over and empties the
 * list, so a comparison covers only what happened since the last one. Several tests begin from
 * openStream, which leaves a partly loaded stream and an empty list.
 */
#include "platform/doubles/FakeAudioSource.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "player/PlaybackEngine.h"
#include "player/SampleFilter.h"

#include <gtest/gtest.h>

namespace {

const QString kStream = QStringLiteral("http://127.0.0.1:8390/audio/episode.mp4");

Frames seconds(double s)
{
    return Frames::fromMs(s * 1000.0);
}

// Says whether playing is allowed and which path the setting allows, and
// notes every report of the engine, in order.
class FakeEngineHost final : public PlaybackEngineHost
{
public:
    // Both answers are read from the fields at the moment of the call, so a test can change them
    // while the engine runs.
    [[nodiscard]] bool speedEnabled() const override { return speedSetting; }
    [[nodiscard]] bool mayPlay() const override { return panelShown; }
    // The flag shows up as a trailing word: arrive(20, 100, true) gives "arriving 20/100 whole",
    // and without it the text ends at the total.
    void sourceArriving(qint64 loaded, qint64 total, bool untilComplete) override
    {
        reports << QStringLiteral("arriving %1/%2%3").arg(loaded).arg(total).arg(untilComplete ? QStringLiteral(" whole") : QString());
    }
    void sourceOpened() override { reports << QStringLiteral("opened"); }
    void sourceProgress(qint64 loaded, qint64 total) override { reports << QStringLiteral("progress %1/%2").arg(loaded).arg(total); }
    void sourceComplete() override { reports << QStringLiteral("complete"); }
    void sourceFailed() override { reports << QStringLiteral("failed"); }
    void playTick() override { reports << QStringLiteral("tick"); }
    void played() override { reports << QStringLiteral("played"); }
    void paused() override { reports << QStringLiteral("paused"); }
    void completed() override { reports << QStringLiteral("completed"); }

    QStringList take() { return std::exchange(reports, {}); }

    bool speedSetting = false;
    bool panelShown = true;
    QStringList reports;
};

class PlaybackEngineTest : public ::testing::Test
{
protected:
    // A stream of ten minutes, opened and 40 % loaded.
    FakeAudioSource& openStream()
    {
        m_engine.load(kStream);
        // The load comes first: it makes the source that last() returns.
        FakeAudioSource& source = m_sources.last();
        source.setDecodedLength(seconds(600));
        source.open();
        source.progress(40, 100);
        m_host.take();
        return source;
    }

    // Members are built in this order and destroyed in reverse. The sink needs the clock and the
    // engine takes all the others, so the engine stays last.
    VirtualClock m_clock;
    FakeAudioSourceFactory m_sources;
    VirtualSink m_sink{m_clock};
    FakeTimeStretcherFactory m_stretchers;
    FakeEngineHost m_host;
    PlaybackEngine m_engine{{m_clock, m_sources, m_sink, m_stretchers}, m_host};
};

TEST_F(PlaybackEngineTest, ALoadReportsItsSourceInOrderAndANewLoadPausesAndCountsOn)
{
    EXPECT_FALSE(m_engine.loadStatus());
    m_engine.load(kStream);
    EXPECT_TRUE(m_engine.ticking());
    EXPECT_TRUE(m_engine.isBuffering());
    ASSERT_TRUE(m_engine.loadStatus());
    EXPECT_EQ(m_engine.loadStatus()->load, 1u);
    EXPECT_EQ(m_engine.loadStatus()->state, AudioLoadState::Loading);

    FakeAudioSource& source = m_sources.last();
    source.arrive(5, 100);
    source.arrive(20, 100, true);
    source.setDecodedLength(seconds(90));
    source.open();
    source.progress(40, 100);
    source.progress(100, 100);
    source.complete();
    EXPECT_EQ(m_host.take(), (QStringList{QStringLiteral("arriving 5/100"), QStringLiteral("arriving 20/100 whole"), QStringLiteral("opened"),
                                          QStringLiteral("progress 40/100"), QStringLiteral("progress 100/100"), QStringLiteral("complete")}));
    EXPECT_FALSE(m_engine.isBuffering()) << "every byte is there";
    EXPECT_EQ(m_engine.loadStatus()->state, AudioLoadState::Complete);
    EXPECT_EQ(m_engine.loadStatus()->bytesLoaded, 100);
    EXPECT_EQ(m_engine.loadStatus()->decoded, seconds(90));
    EXPECT_DOUBLE_EQ(m_engine.decodedLengthMs(), 90'000);

    // Three seconds of playing give the second load something to pause and a position to reset;
    // take() then drops the played and tick reports.
    m_engine.play();
    m_clock.advance(3000);
    m_host.take();
    m_engine.load(kStream);
    EXPECT_EQ(m_host.take(), QStringList{QStringLiteral("paused")});
    EXPECT_FALSE(m_engine.playing());
    EXPECT_EQ(m_engine.pausePosition(), 0) << "the new episode starts from its beginning";
    EXPECT_TRUE(m_engine.isBuffering());
    EXPECT_EQ(m_engine.loadStatus()->load, 2u);
    EXPECT_EQ(m_engine.loadStatus()->bytesLoaded, 0) << "the old sound is gone";
}

TEST_F(PlaybackEngineTest, NothingPlaysWhileHiddenAndTheTicksFollowOnlyAWatchedChannel)
{
    openStream();
    // With mayPlay() false, play() changes nothing: no channel is held and not even "played" is
    // reported.
    m_host.panelShown = false;
    m_engine.play();
    EXPECT_FALSE(m_engine.playing());
    m_clock.advance(2000);
    EXPECT_TRUE(m_host.take().isEmpty()) << "no channel, no ticks";

    m_host.panelShown = true;
    m_engine.play();
    EXPECT_TRUE(m_engine.playing());
    m_clock.advance(2000);
    EXPECT_EQ(m_host.take(), (QStringList{QStringLiteral("played"), QStringLiteral("tick"), QStringLiteral("tick")}));

    m_engine.setWatch(false); // the user holds the slider
    m_clock.advance(2000);
    EXPECT_TRUE(m_host.take().isEmpty());
    m_engine.pause();
    m_engine.play();
    EXPECT_TRUE(m_engine.watch()) << "playing watches again";
    m_clock.advance(1000);
    EXPECT_EQ(m_host.take(), (QStringList{QStringLiteral("paused"), QStringLiteral("played"), QStringLiteral("tick")}));
    // Two seconds watched, two unwatched and one after the restart make 5,000 ms: without the
    // watch the ticks stop, but the sound runs on.
    EXPECT_NEAR(m_engine.position(), 5000, 2);
}

// One way of stopping: whether the stream was fully loaded before, the argument given to stop(),
// and the load state the source must have afterwards.
struct StopCase
{
    const char* name;
    bool complete;
    bool endTransfer;
    AudioLoadState state;
};

class PlaybackEngineStopTest : public PlaybackEngineTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(PlaybackEngineStopTest, StopGivesUpALoadingStreamAndSilencesTheChannelAndTheTimer)
{
    FakeAudioSource& source = openStream();
    if (GetParam().complete) {
        source.progress(100, 100);
        source.complete();
    }
    m_engine.play();
    m_clock.advance(2000);
    m_host.take();
    m_engine.stop(GetParam().endTransfer);
    // Ending the transfer closes a loading source; otherwise it stays Loading although the engine
    // no longer waits for it. A complete source stays Complete even when the transfer is to end.
    EXPECT_EQ(source.loadState(), GetParam().state);
    EXPECT_FALSE(m_engine.isBuffering()) << "the load is given up";
    EXPECT_FALSE(m_engine.ticking());
    EXPECT_TRUE(m_engine.playing()) << "the channel stays held";
    // Counted after the stop, so that five more seconds must add no frame.
    const qint64 heard = m_sink.framesConsumed();
    m_clock.advance(5000);
    EXPECT_EQ(m_sink.framesConsumed(), heard) << "no sound after the stop";
    EXPECT_TRUE(m_host.take().isEmpty()) << "no tick, no end";
}

INSTANTIATE_TEST_SUITE_P(
    Loads, PlaybackEngineStopTest,
    ::testing::Values(StopCase{"bufferingOnline", false, true, AudioLoadState::Closed},
                      StopCase{"bufferingOffline", false, false, AudioLoadState::Loading},
                      StopCase{"loaded", true, true, AudioLoadState::Complete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackEngineTest, UnloadPausesAndDropsTheSound)
{
    openStream();
    m_engine.play();
    m_host.take();
    m_engine.unload();
    EXPECT_EQ(m_host.take(), QStringList{QStringLiteral("paused")});
    EXPECT_FALSE(m_engine.hasSound());
    EXPECT_FALSE(m_engine.loadStatus());
    m_engine.play();
    EXPECT_FALSE(m_engine.playing()) << "nothing left to play";
}

TEST_F(PlaybackEngineTest, TheSpeedPathNeedsTheSettingTheMembersAndNoForcedPlainPath)
{
    // Each row holds the forced plain path, the setting and the expected answer. The last row
    // leaves the speed path on, which the rest of the test relies on.
    for (const auto& [simple, setting, speedPath] : {std::tuple{true, true, false}, {false, false, false}, {false, true, true}}) {
        m_engine.setSimpleplayer(simple);
        m_host.speedSetting = setting;
        EXPECT_EQ(m_engine.speedPath(), speedPath) << simple << setting;
    }
    m_engine.makeSpeedMembers();
    EXPECT_EQ(m_engine.filter(), nullptr) << "no sound, no members";

    openStream();
    // The 2 is not remembered for later: the filter made next starts at tempo 1.
    m_engine.updateFilter(2);
    EXPECT_EQ(m_engine.stretcher(), nullptr) << "a tempo before the members changes nothing";
    m_engine.makeSpeedMembers();
    ASSERT_NE(m_engine.filter(), nullptr);
    EXPECT_EQ(m_engine.filter()->tempo(), 1);
    m_engine.play();
    m_engine.updateFilter(2);
    // Ten seconds at tempo 2 use up 20,000 ms of the source, while outputPosition() counts the
    // 10,000 ms that were heard.
    m_clock.advance(10'000);
    EXPECT_NEAR(m_engine.readposition(), 20'000, 50) << "twice the source in the time";
    EXPECT_NEAR(m_engine.position(), m_engine.readposition(), 0.001);
    EXPECT_NEAR(m_engine.outputPosition(), 10'000, 50);
}

} // namespace
