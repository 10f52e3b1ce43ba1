#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/RealTimeSink.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

// Without a sound server Qt finds no output device, and never notices one
// that starts later: the app plays on a sink that keeps real time silently.

namespace {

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
    auto channel = output->start(
        [&](std::span<float> out) {
            const qint64 count = std::min<qint64>(frames - read, qint64(out.size()) / kAudioChannels);
            std::fill(out.begin(), out.begin() + count * kAudioChannels, 0.0f);
            read += count;
            return AudioRead{count, read >= frames};
        },
        [&] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // The clock counts whole milliseconds: the end may come within the millisecond it is due.
    EXPECT_GE(timer.elapsed(), 199) << "the end comes when the sound would have been heard";
    EXPECT_EQ(channel->position(), Frames(frames));
}

} // namespace
