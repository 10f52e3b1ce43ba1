/*
 * Checks two TimeStretcher implementations through the same put, receive and clear calls. The
 * SoundTouch one is judged by length: a tone goes in block by block and the frames that come out
 * are counted against input length divided by tempo. The fake one is judged by exact sample
 * values. Sample buffers hold interleaved stereo floats, while the counts a stretcher returns are
 * in frames.
 */
#include "platform/AudioFrames.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/qt/SoundTouchStretcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Ten seconds of a 440 Hz tone, stereo.
std::vector<float> tone(qint64 frames)
{
    std::vector<float> samples(size_t(frames * kAudioChannels));
    for (qint64 i = 0; i < frames; ++i) {
        const float v = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / kAudioFrameRate));
        samples[size_t(2 * i)] = v;
        samples[size_t(2 * i + 1)] = v;
    }
    return samples;
}

// Feeds the sound in blocks of 8192 frames and drains what comes out, as the speed path does.
qint64 stretchedLength(TimeStretcher& stretcher, const std::vector<float>& input)
{
    std::vector<float> out(5120 * kAudioChannels);
    qint64 produced = 0;
    const size_t block = 8192 * kAudioChannels;
    for (size_t at = 0; at < input.size(); at += block) {
        // The minimum keeps the last subspan inside the input when its length is no multiple of
        // the block.
        stretcher.putFrames(std::span(input).subspan(at, std::min(block, input.size() - at)));
        while (const qint64 got = stretcher.receiveFrames(out))
            produced += got;
    }
    // The tail still held inside the stretcher only comes out after a flush; without it the total
    // would fall short.
    stretcher.flush();
    while (const qint64 got = stretcher.receiveFrames(out))
        produced += got;
    return produced;
}

struct TempoCase
{
    double tempo;
};

class SoundTouchTempo : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P(SoundTouchTempo, PlaysTheSameSoundInItsShareOfTheTime)
{
    const qint64 frames = 10 * kAudioFrameRate;
    SoundTouchStretcher stretcher;
    stretcher.setTempo(GetParam().tempo);
    // At tempo 1.5, ten seconds should become about 6.67, with a tolerance of about 0.13 seconds.
    const double expected = double(frames) / GetParam().tempo;
    // SoundTouch's output length is exact to within its processing window.
    EXPECT_NEAR(double(stretchedLength(stretcher, tone(frames))), expected, 0.02 * expected);
}

// Test names may not contain a dot, so tempo 1.5 is named tempo150.
INSTANTIATE_TEST_SUITE_P(Speeds, SoundTouchTempo, ::testing::Values(TempoCase{1.0}, TempoCase{1.5}, TempoCase{2.0}),
                         [](const auto& info) { return "tempo" + std::to_string(static_cast<int>(info.param.tempo * 100)); });

TEST(SoundTouchStretcher, ClearDropsWhatItHolds)
{
    SoundTouchStretcher stretcher;
    stretcher.setTempo(1.5);
    const std::vector<float> input = tone(kAudioFrameRate);
    stretcher.putFrames(input);
    // Without held output, the checks after clear() would prove nothing.
    ASSERT_GT(stretcher.framesAvailable(), 0);
    stretcher.clear();
    EXPECT_EQ(stretcher.framesAvailable(), 0);
    std::vector<float> out(1024 * kAudioChannels);
    EXPECT_EQ(stretcher.receiveFrames(out), 0);
}

TEST(FakeTimeStretcher, KeepsEveryTempothFrame)
{
    FakeTimeStretcher stretcher;
    stretcher.setTempo(2.0);
    std::vector<float> input;
    for (int i = 0; i < 10; ++i)
        input.insert(input.end(), {float(i), float(-i)});
    stretcher.putFrames(input);
    // Tempo 2 keeps frames 0, 2, 4, 6 and 8 of the ten.
    EXPECT_EQ(stretcher.framesAvailable(), 5);
    std::vector<float> out(2 * kAudioChannels);
    ASSERT_EQ(stretcher.receiveFrames(out), 2);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 2, -2}));
    // The second read continues at frame 4 and leaves frame 8 for clear() to drop.
    ASSERT_EQ(stretcher.receiveFrames(out), 2);
    EXPECT_EQ(out, (std::vector<float>{4, -4, 6, -6}));
    stretcher.clear();
    EXPECT_EQ(stretcher.framesAvailable(), 0);
}

} // namespace
