/*
 * Checks the pacing of a virtual audio sink: a Feed hands out constant samples through a pull
 * handler, the sink plays them through a channel, and moving the shared clock forward is what
 * makes time pass. The tests start a channel, advance the clock, then compare the channel's
 * position, the request sizes or the number of reported ends with the elapsed milliseconds. The
 * handler points back into its Feed, so a Feed has to outlive the channel that pulls from it.
 */
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"

#include <gtest/gtest.h>

#include <set>

// gtest prints a Frames value through this when an expectation fails; it stays outside the unnamed
// namespace so that lookup by argument type finds it.
void PrintTo(Frames frames, std::ostream* os)
{
    *os << frames.count() << " frames";
}

namespace {

// A pull handler over a sound of `frames` frames whose samples are all `value`;
// `ready` frames of it are there to be read.
struct Feed
{
    qint64 frames = 100'000'000;
    qint64 ready = 100'000'000;
    float value = 0.25f;
    qint64 read = 0;
    std::vector<qint64> requests;

    AudioPullHandler handler()
    {
        return [this](std::span<float> out) {
            const qint64 wanted = qint64(out.size()) / kAudioChannels;
            requests.push_back(wanted);
            // With 100 frames left, a request for 441 gets 100 and the rest of the buffer stays
            // unwritten. The lower bound of zero covers a limit that lies behind what was already
            // read.
            const qint64 count = std::clamp<qint64>(std::min(frames, ready) - read, 0, wanted);
            std::fill(out.begin(), out.begin() + count * kAudioChannels, value);
            read += count;
            // The end needs a short read as well as an exhausted sound: a request that takes
            // exactly the last frames reports no end, and the next one returns 0 frames with it. A
            // short read with frames still to come is an underrun.
            return AudioRead{count, count < wanted && read >= frames};
        };
    }
};

class SinkTest : public ::testing::Test
{
protected:
    VirtualClock m_clock;
    Feed m_feed;
    int m_ends = 0;
};

TEST_F(SinkTest, ConsumesInRealTimeInRequestsOfQtsSize)
{
    VirtualSink sink(m_clock);
    auto channel = sink.start(m_feed.handler(), [] {});
    m_clock.advance(1000);
    EXPECT_EQ(channel->position(), Frames(kAudioFrameRate));
    m_clock.advance(59'000);
    EXPECT_EQ(channel->position(), Frames(60 * kAudioFrameRate));
    // The request under way is pulled ahead of being heard, as a device's buffer is.
    EXPECT_LE(sink.framesConsumed() - 60 * kAudioFrameRate, VirtualSink::kQtRequestFrames);
    EXPECT_EQ(std::set<qint64>(m_feed.requests.begin(), m_feed.requests.end()), std::set<qint64>{VirtualSink::kQtRequestFrames});
}

TEST_F(SinkTest, RandomRequestsStayWithinTheirBoundsAndKeepThePace)
{
    VirtualSink sink(m_clock, VirtualSink::Requests::Random, 3);
    auto channel = sink.start(m_feed.handler(), [] {});
    m_clock.advance(10'000);
    EXPECT_EQ(channel->position(), Frames(10 * kAudioFrameRate));
    const std::set<qint64> sizes(m_feed.requests.begin(), m_feed.requests.end());
    EXPECT_GT(sizes.size(), 20u);
    EXPECT_GE(*sizes.begin(), 1);
    EXPECT_LE(*sizes.rbegin(), VirtualSink::kMaxRandomRequestFrames);
}

TEST_F(SinkTest, ClampsSamplesToFullScale)
{
    VirtualSink sink(m_clock);
    sink.setRecording(true);
    for (const float value : {1.5f, -3.0f, 0.5f}) {
        Feed feed{.frames = 100, .value = value};
        auto channel = sink.start(feed.handler(), [] {});
        // 100 frames last about 2.3 ms, so 50 ms play each sound out before its channel is
        // dropped.
        m_clock.advance(50);
    }
    std::set<float> heard(sink.recorded().begin(), sink.recorded().end());
    // No 0 is expected: the recording holds no silence from the time after a sound has ended.
    EXPECT_EQ(heard, (std::set<float>{-1.0f, 0.5f, 1.0f}));
}

TEST_F(SinkTest, ReportsTheEndOnceTheLastFrameHasBeenHeard)
{
    VirtualSink sink(m_clock);
    m_feed.frames = 4410; // 100 ms
    auto channel = sink.start(m_feed.handler(), [this] { ++m_ends; });
    m_clock.advance(99);
    EXPECT_EQ(m_ends, 0);
    m_clock.advance(1);
    EXPECT_EQ(m_ends, 1);
    m_clock.advance(1000);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(channel->position(), Frames(4410));
}

TEST_F(SinkTest, CountsUnderrunsAndHoldsThePositionUntilFramesCome)
{
    VirtualSink sink(m_clock);
    m_feed.ready = 4410;
    auto channel = sink.start(m_feed.handler(), [this] { ++m_ends; });
    m_clock.advance(500);
    EXPECT_EQ(channel->position(), Frames(4410));
    EXPECT_GT(channel->underruns(), 10);
    m_feed.ready = m_feed.frames;
    m_clock.advance(1000);
    // The sink may notice the new frames up to one retry interval after they came, hence the
    // tolerance.
    EXPECT_NEAR(double(channel->position().count()), 4410.0 + kAudioFrameRate, double(Frames::fromMs(AudioPacedOutput::kRetryMs).count()));
    EXPECT_EQ(m_ends, 0);
}

TEST_F(SinkTest, AStoppedChannelKeepsItsPositionAndPullsNoMore)
{
    VirtualSink sink(m_clock);
    auto channel = sink.start(m_feed.handler(), [] {});
    m_clock.advance(1000);
    channel->stop();
    const qint64 pulled = m_feed.read;
    m_clock.advance(1000);
    EXPECT_EQ(channel->position(), Frames(kAudioFrameRate));
    EXPECT_EQ(m_feed.read, pulled);
}

// A suspend (or a stopped process) of two minutes at 4 s of a 120-s sound: the
// gap is not heard, and the end comes only once the rest has been paced.
TEST_F(SinkTest, AGapIsNotHeard)
{
    VirtualSink sink(m_clock);
    m_feed.frames = 120 * kAudioFrameRate;
    auto channel = sink.start(m_feed.handler(), [this] { ++m_ends; });
    m_clock.advance(4000);
    const Frames before = channel->position();
    const Frames oneRequest(VirtualSink::kQtRequestFrames);
    m_clock.suspend(120'000);
    EXPECT_LE(channel->position(), before + oneRequest) << "read before the late timer has fired";
    // Advancing by zero lets the overdue timer fire without adding time to be heard.
    m_clock.advance(0);
    const Frames after = channel->position();
    EXPECT_LE(after, before + oneRequest);
    m_clock.advance(10'000);
    EXPECT_EQ(channel->position(), after + Frames(10 * kAudioFrameRate)) << "real time from there";
    // About 106 s are left, less what was read ahead. Rounding down puts the end after restMs - 1
    // and no later than restMs + 1.
    const auto restMs = qint64(std::floor((Frames(m_feed.frames) - channel->position()).ms()));
    EXPECT_GE(restMs, 105'000);
    m_clock.advance(restMs - 1);
    EXPECT_EQ(m_ends, 0);
    m_clock.advance(2);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(channel->position(), Frames(m_feed.frames));
}

TEST_F(SinkTest, SettingTheWallClockChangesNeitherPositionNorPace)
{
    constexpr qint64 kHourMs = 3'600'000;
    VirtualSink sink(m_clock);
    m_feed.frames = 40 * kAudioFrameRate;
    auto channel = sink.start(m_feed.handler(), [this] { ++m_ends; });
    m_clock.advance(10'000);
    m_clock.setWallClock(m_clock.currentMSecsSinceEpoch() - kHourMs);
    EXPECT_EQ(channel->position(), Frames(10 * kAudioFrameRate)) << "set back an hour";
    m_clock.advance(10'000);
    EXPECT_EQ(channel->position(), Frames(20 * kAudioFrameRate));
    m_clock.setWallClock(m_clock.currentMSecsSinceEpoch() + 24 * kHourMs);
    EXPECT_EQ(channel->position(), Frames(20 * kAudioFrameRate)) << "set forward a day";
    m_clock.advance(10'000);
    EXPECT_EQ(channel->position(), Frames(30 * kAudioFrameRate));
    // The four steps add up to 39,999 ms of the 40-s sound, whatever the wall clock was set to.
    m_clock.advance(9'999);
    EXPECT_EQ(m_ends, 0);
    m_clock.advance(1);
    EXPECT_EQ(m_ends, 1);
}

TEST_F(SinkTest, TheEndHandlerMayDropItsChannel)
{
    VirtualSink sink(m_clock);
    m_feed.frames = 1000;
    std::unique_ptr<AudioChannel> channel;
    // The handler destroys the channel that is calling it and then still uses its captures, so it
    // has to stay alive until it returns.
    channel = sink.start(m_feed.handler(), [&] {
        channel.reset();
        ++m_ends;
    });
    m_clock.advance(100);
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(channel);
}

} // namespace
