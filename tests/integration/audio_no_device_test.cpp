#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/RealTimeSink.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Without a sound server Qt finds no output device, and never notices one
// that starts later: the app plays on a sink that keeps real time silently.

namespace {

// Silence of `frames` frames.
AudioPullHandler silence(qint64 frames, qint64& read)
{
    return [frames, &read](std::span<float> out) {
        const qint64 count = std::min<qint64>(frames - read, qint64(out.size()) / kAudioChannels);
        std::fill(out.begin(), out.begin() + count * kAudioChannels, 0.0f);
        read += count;
        return AudioRead{count, read >= frames};
    };
}

TEST(NoSoundDeviceTest, PlaysSilentlyInRealTime)
{
    // Before anything touches Qt Multimedia: a server address where none listens.
    qputenv("PULSE_SERVER", "unix:/nonexistent/corvane-test/pulse.sock");
    QtClock clock;
    std::unique_ptr<AudioOutput> output = createSystemAudioOutput(clock);
    ASSERT_TRUE(dynamic_cast<RealTimeSink*>(output.get()));

    const qint64 frames = kAudioFrameRate / 5; // 200 ms
    qint64 read = 0;
    bool ended = false;
    QElapsedTimer timer;
    timer.start();
    auto channel = output->start(silence(frames, read), [&] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // The clock counts whole milliseconds: the end may come within the millisecond it is due.
    EXPECT_GE(timer.elapsed(), 199) << "the end comes when the sound would have been heard";
    EXPECT_EQ(channel->position(), Frames(frames));
}

// The event thread stands still for 2 s at 1 s of a 3-s sound, as it does
// while the process is stopped or the machine sleeps: the stall is not heard,
// so the end comes 2 s later than without it, and the position moves at most
// one request past where it stood.
TEST(NoSoundDeviceTest, AStallOfTheProcessIsNotHeard)
{
    QtClock clock;
    RealTimeSink sink(clock);
    const qint64 frames = 3 * kAudioFrameRate;
    constexpr int kStallMs = 2000;
    qint64 read = 0;
    bool ended = false;
    QElapsedTimer timer;
    timer.start();
    auto channel = sink.start(silence(frames, read), [&] { ended = true; });
    Frames before;
    Frames after;
    QTimer::singleShot(1000, [&] {
        before = channel->position();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs));
        after = channel->position();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 15'000));
    EXPECT_LE(after, before + Frames(RealTimeSink::kRequestFrames));
    // At most one request (46 ms) of the stall counts, and whole milliseconds round.
    EXPECT_GE(timer.elapsed(), 3000 + kStallMs - 50) << "the rest was paced after the stall";
    EXPECT_EQ(channel->position(), Frames(frames));
}

} // namespace
