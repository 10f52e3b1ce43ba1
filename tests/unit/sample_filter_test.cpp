/*
 * Tests the filter that sits between an audio source and the output and changes tempo by way of a
 * stretcher. With the fakes, each sample names the source frame it came from, so the tests can
 * follow positions exactly through tempo changes, moves back and the end of the source. The last
 * test runs a real stretcher on a sine tone and measures pitch and length instead, as its samples
 * can't be matched one by one.
 */
#include "platform/AudioSource.h"
#include "platform/doubles/FakeAudioSource.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "player/SampleFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Integer arithmetic rounds this down to 180633 frames.
constexpr Frames kBuffer = Frames(4096 * 441 / 10);

// The input frame each output frame came from (FakeAudioSource's signal names it modulo 1000).
std::vector<qint64> frameNames(const std::vector<float>& out)
{
    // Samples are interleaved in pairs, so a step of two reads the left channel. Rounding is
    // needed because a value such as 0.123 has no exact float form and could fall just below its
    // number.
    std::vector<qint64> names;
    for (std::size_t i = 0; i < out.size(); i += 2)
        names.push_back(qint64(std::lround(out[i] * 1000.0f)));
    return names;
}

// Collects up to the given number of frames. One fill may answer with less than was asked, so it
// loops, and it returns short when a fill gives nothing. The last request is cut to what remains:
// 3000 frames are asked for as 2048 and then 952, so the filter never runs ahead of the test.
std::vector<float> take(SampleFilter& filter, qint64 frames, qint64 request = 2048)
{
    std::vector<float> out;
    std::vector<float> buffer(std::size_t(request) * kAudioChannels);
    while (qint64(out.size() / 2) < frames) {
        const AudioRead read = filter.fill(std::span<float>(buffer).first(std::size_t(std::min(request, frames - qint64(out.size() / 2))) * 2));
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(read.frames * 2));
        if (read.frames == 0)
            break;
    }
    return out;
}

class SampleFilterTest : public ::testing::Test
{
protected:
    SampleFilterTest()
    {
        m_source.setDecodedLength(Frames(10 * kAudioFrameRate));
        m_source.complete();
    }
    // The filter is built from the source and the stretcher, so it has to be declared after them.
    FakeAudioSource m_source{{}};
    FakeTimeStretcher m_stretcher;
    SampleFilter m_filter{m_source, m_stretcher, kBuffer};
};

TEST_F(SampleFilterTest, LeavingAStretchedTempoGoesOnWhereTheOutputHasBroughtTheSource)
{
    std::vector<float> out = take(m_filter, 3000);
    m_filter.setTempo(2);
    const std::vector<float> fast = take(m_filter, 3000);
    m_filter.setTempo(1);
    const std::vector<float> after = take(m_filter, 3000);
    out.insert(out.end(), fast.begin(), fast.end());
    out.insert(out.end(), after.begin(), after.end());
    const std::vector<qint64> names = frameNames(out);
    for (qint64 i = 0; i < 9000; ++i) {
        // At tempo 2 each output frame uses two source frames, so 3000 of them move the source
        // from 3000 to 9000, where normal tempo picks up. Output frame 4000, for example, comes
        // from source frame 5000.
        const qint64 source = i < 3000 ? i : i < 6000 ? 3000 + 2 * (i - 3000) : 9000 + (i - 6000);
        ASSERT_EQ(names[std::size_t(i)], source % 1000) << "output frame " << i;
    }
}

TEST_F(SampleFilterTest, MovingBackReplaysTheHistoryAndNoFurther)
{
    take(m_filter, 30000);
    m_filter.moveOutputBack(Frames(29000));
    EXPECT_EQ(m_filter.outputPosition(), Frames(29000));
    EXPECT_EQ(frameNames(take(m_filter, 1))[0], 29000 % 1000);
    // The limit is measured from the furthest frame put out, 30000, and not from 29001, where the
    // replay stands now.
    m_filter.moveOutputBack(Frames(0)); // history reaches 22050 frames back
    EXPECT_EQ(m_filter.outputPosition(), Frames(30000 - SampleFilter::kHistoryFrames));
    // Ten frames more than the history holds, so the read runs from replayed frames into new ones
    // and a gap or repeat at the join would show.
    const std::vector<qint64> names = frameNames(take(m_filter, SampleFilter::kHistoryFrames + 10));
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(names[i], (30000 - SampleFilter::kHistoryFrames + qint64(i)) % 1000) << i;
}

// Ten seconds of source at tempo 2 give five seconds of output. The first answer is capped
// although 8000 frames were asked for, and it's counted in the total by hand.
TEST_F(SampleFilterTest, AnswersAtMost5120FramesAndEndsAfterTheSourceAndTheFlush)
{
    m_filter.setTempo(2);
    std::vector<float> buffer(8000 * kAudioChannels);
    EXPECT_EQ(m_filter.fill(buffer).frames, SampleFilter::kAnswerFrames);
    qint64 total = SampleFilter::kAnswerFrames;
    AudioRead read;
    do {
        read = m_filter.fill(buffer);
        total += read.frames;
    } while (read.frames > 0 && !read.ended);
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(total, 5 * kAudioFrameRate);
    EXPECT_EQ(m_stretcher.flushes, 1);
    m_filter.setSourcePosition(Frames(kAudioFrameRate));
    EXPECT_EQ(frameNames(take(m_filter, 1))[0], kAudioFrameRate % 1000) << "a seek reads on";
}

// A sine tone, all of it loaded.
class ToneSource final : public AudioSource
{
public:
    ToneSource(double hertz, Frames length) : m_hertz(hertz), m_length(length) {}
    [[nodiscard]] AudioLoadState loadState() const override { return AudioLoadState::Complete; }
    [[nodiscard]] qint64 bytesLoaded() const override { return 1; }
    [[nodiscard]] qint64 bytesTotal() const override { return 1; }
    [[nodiscard]] Frames decodedLength() const override { return m_length; }
    // A position past the end gives zero frames rather than a negative count. The end is reported
    // when a read comes up short, so one that stops exactly on the last frame doesn't report it,
    // but the next does.
    AudioRead read(Frames position, std::span<float> out) override
    {
        const qint64 wanted = qint64(out.size() / 2);
        const qint64 frames = std::clamp<qint64>(m_length.count() - position.count(), 0, wanted);
        for (qint64 i = 0; i < frames; ++i) {
            // Time comes from the absolute position, so the wave runs on without a jump from one
            // read to the next.
            const double t = double(position.count() + i) / kAudioFrameRate;
            out[std::size_t(2 * i)] = out[std::size_t(2 * i + 1)] = float(0.5 * std::sin(2 * std::numbers::pi * m_hertz * t));
        }
        return {frames, frames < wanted};
    }
    void close() override {}

private:
    double m_hertz;
    Frames m_length;
};

// Rising zero crossings of the left channel per second, away from both ends.
double frequency(const std::vector<float>& out)
{
    // Leaves out one second at each end. The output must be longer than two seconds, or the
    // unsigned subtractions wrap round.
    const std::size_t from = kAudioFrameRate, to = out.size() / 2 - kAudioFrameRate;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += out[2 * (i - 1)] < 0 && out[2 * i] >= 0;
    return crossings / (double(to - from) / kAudioFrameRate);
}

TEST(SampleFilterOnSoundTouch, KeepsThePitchOfAToneAndTheShareOfTheTime)
{
    for (double tempo : {1.5, 2.0}) {
        SCOPED_TRACE(tempo);
        ToneSource tone(440, Frames(12 * kAudioFrameRate));
        SoundTouchStretcher stretcher;
        SampleFilter filter(tone, stretcher, kBuffer);
        filter.setTempo(tempo);
        // Asks for more than the tone can give, so take stops at its end: about 8 seconds at tempo
        // 1.5 and 6 at tempo 2. Plain faster playback would raise the pitch to 660 or 880 hertz,
        // far outside the tolerance.
        const std::vector<float> out = take(filter, 20 * kAudioFrameRate, 5120);
        EXPECT_NEAR(frequency(out), 440, 4.4);
        EXPECT_NEAR(double(out.size() / 2), 12 * kAudioFrameRate / tempo, 0.01 * kAudioFrameRate);
    }
}

} // namespace
