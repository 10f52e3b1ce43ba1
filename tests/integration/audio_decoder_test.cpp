/*
 * Checks decoded sound sample by sample against a straight decode from the start of the same
 * generated clip. Clips come from the demo publisher's tool, openDecoder() wraps the file in a
 * byte source that can pretend only part of it has arrived, and readOn() pulls blocks until the
 * decoder gives less than asked. With these the tests cover length, seeking, channel level, files
 * that are still arriving, loads that end early and reads past the end.
 */
#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"
#include "support/DemoPublisher.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kClipSeconds = 6.0;

// An empty result means the clip could not be made; callers that need a clear message check for
// it.
QString clipPath(const TestClip& wanted)
{
    const QString name = DemoPublisher::clip(wanted);
    return name.isEmpty() ? QString() : QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + name);
}

// A decoder over the first `available` bytes of a file (all of them by default).
std::unique_ptr<FfmpegDecoder> openDecoder(const QString& path, qint64 available = -1)
{
    std::unique_ptr<FfmpegAvio> bytes = FfmpegAvio::open(path);
    if (!bytes)
        return nullptr;
    const qint64 size = QFileInfo(path).size();
    // The total is the real file size even when fewer bytes are declared available, so the decoder
    // sees a file that is still growing and not a shorter one.
    bytes->setAvailable(available < 0 ? size : available, size);
    return FfmpegDecoder::open(std::move(bytes));
}

// Reads from `position` on in requests of `block` frames until the decoder gives no more.
std::vector<float> readOn(FfmpegDecoder& decoder, Frames position, qint64 block = 2048, bool* ended = nullptr)
{
    std::vector<float> sound;
    // Samples are interleaved, so a block of 2048 frames needs 2048 * kAudioChannels floats.
    std::vector<float> buffer(std::size_t(block) * kAudioChannels);
    for (;;) {
        const AudioRead read = decoder.read(position, buffer);
        sound.insert(sound.end(), buffer.begin(), buffer.begin() + read.frames * kAudioChannels);
        position += Frames(read.frames);
        // A short read is the stop signal, both at the real end and where the arrived bytes run
        // out; `ended` tells the two apart. If the sound's length is an exact multiple of `block`,
        // one further read returning 0 frames stops the loop.
        if (read.frames < block) {
            if (ended)
                *ended = read.ended;
            return sound;
        }
    }
}

// Steps through the interleaved samples of one channel and divides by the frame count, not the
// sample count. The sound must not be empty, or this divides zero by zero.
double rms(const std::vector<float>& sound, int channel)
{
    double sum = 0;
    for (std::size_t i = std::size_t(channel); i < sound.size(); i += kAudioChannels)
        sum += double(sound[i]) * sound[i];
    return std::sqrt(sum / double(sound.size() / kAudioChannels));
}

struct ClipCase
{
    const char* name;
    int sampleRate;
    int channels;
};

class DecoderClipTest : public ::testing::TestWithParam<ClipCase>
{
protected:
    void SetUp() override
    {
        m_path = clipPath(TestClip{.seconds = kClipSeconds, .sampleRate = GetParam().sampleRate, .channels = GetParam().channels});
        ASSERT_FALSE(m_path.isEmpty()) << "episode-maker could not make the clip";
        auto decoder = openDecoder(m_path);
        ASSERT_TRUE(decoder);
        bool ended = false;
        // Read in blocks of 4096 here, while the seek test asks for 2000 frames at a time, so
        // equal samples also show that the request size does not matter.
        m_straight = readOn(*decoder, Frames(0), 4096, &ended);
        ASSERT_TRUE(ended);
    }

    QString m_path;
    std::vector<float> m_straight; // decoded from the start in one go
};

TEST_P(DecoderClipTest, DecodesExactlyTheContainersDurationAt44100)
{
    // The expected length is 6.0 times kAudioFrameRate for each clip, whatever its own sample
    // rate: a 22050 Hz mono clip must come out resampled and in two channels.
    EXPECT_EQ(qint64(m_straight.size()) / kAudioChannels, qint64(kClipSeconds * kAudioFrameRate));
    EXPECT_EQ(openDecoder(m_path)->decodedLength(), Frames(qint64(kClipSeconds * kAudioFrameRate)));
}

TEST_P(DecoderClipTest, AfterASeekGivesTheSamplesOfAStraightDecode)
{
    auto decoder = openDecoder(m_path);
    // The fixed seed gives the same targets on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const qint64 frames = qint64(m_straight.size()) / kAudioChannels;
    // The fixed targets are the first frames, both sides of frame 1024 and a place near the end.
    // One decoder serves them all in this order, so it has to seek backwards as well as forwards.
    std::vector<qint64> targets{0, 1, 1023, 1024, frames - 3000};
    for (int i = 0; i < 12; ++i)
        targets.push_back(std::uniform_int_distribution<qint64>(0, frames - 1)(random));
    std::vector<float> buffer(2 * 2000);
    for (const qint64 target : targets) {
        const AudioRead read = decoder->read(Frames(target), buffer);
        // Near the end fewer than 2000 frames remain: a target 500 frames before the end must give
        // exactly 500.
        ASSERT_EQ(read.frames, std::min<qint64>(2000, frames - target)) << "at " << target;
        const auto expected = m_straight.begin() + target * kAudioChannels;
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + read.frames * kAudioChannels, expected)) << "at frame " << target;
    }
}

TEST_P(DecoderClipTest, PlaysBothChannelsAtTheLevelOfTheStereoClip)
{
    auto stereo = openDecoder(clipPath(TestClip{.seconds = kClipSeconds}));
    const std::vector<float> reference = readOn(*stereo, Frames(0));
    // The level difference in decibels; 0.5 dB allows an amplitude ratio of about 1.06. A mono
    // clip mixed up at half amplitude would be off by about 6 dB and fail.
    for (int channel = 0; channel < kAudioChannels; ++channel)
        EXPECT_NEAR(20 * std::log10(rms(m_straight, channel) / rms(reference, channel)), 0.0, 0.5) << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderClipTest,
                         ::testing::Values(ClipCase{"stereo44100", 44100, 2}, ClipCase{"stereo48000", 48000, 2},
                                           ClipCase{"mono44100", 44100, 1}, ClipCase{"mono22050", 22050, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecoderTest, MonoGivesTheSameSignalOnBothChannels)
{
    auto decoder = openDecoder(clipPath(TestClip{.seconds = kClipSeconds, .channels = 1}));
    ASSERT_TRUE(decoder);
    const std::vector<float> sound = readOn(*decoder, Frames(0));
    ASSERT_FALSE(sound.empty());
    // Each pair of samples is one frame, so index 10 is the left sample of frame 5.
    for (std::size_t i = 0; i < sound.size(); i += 2)
        ASSERT_EQ(sound[i], sound[i + 1]) << "frame " << i / 2;
}

// While the file arrives, what decodes ends with the last packet whose bytes are all there.
TEST(DecoderTest, DecodesWhatHasArrivedAndNoFurther)
{
    const QString path = clipPath(TestClip{.seconds = kClipSeconds});
    const qint64 size = QFileInfo(path).size();
    const std::vector<float> straight = readOn(*openDecoder(path), Frames(0));
    auto decoder = openDecoder(path, size / 10);
    ASSERT_TRUE(decoder) << "the index is in front: a tenth of the file opens";
    Frames previous = decoder->decodedLength();
    Frames position;
    // One decoder is carried through all the steps, and each read goes on where the last one
    // stopped. This shows that running out of bytes does not spoil its state for the bytes that
    // follow.
    for (const int tenth : {3, 6, 9}) {
        decoder->setAvailable(size * tenth / 10, size, false);
        const Frames length = decoder->decodedLength();
        EXPECT_GT(length, previous);
        EXPECT_LT(length, Frames(qint64(kClipSeconds * kAudioFrameRate)));
        // Starts at the opposite of the expected value, so the check fails if readOn() does not
        // set it.
        bool ended = true;
        const std::vector<float> part = readOn(*decoder, position, 2048, &ended);
        EXPECT_FALSE(ended) << "more is to come";
        // Every frame up to the decoded length, and none beyond it, as a straight decode gives it.
        ASSERT_EQ(position.count() + qint64(part.size()) / kAudioChannels, length.count()) << tenth << " tenths";
        ASSERT_TRUE(std::equal(part.begin(), part.end(), straight.begin() + position.count() * kAudioChannels));
        position = length;
        previous = length;
    }
    // The same call with true as its last argument says that no more bytes will come; only now may
    // the decoder report the end.
    decoder->setAvailable(size, size, true);
    bool ended = false;
    const std::vector<float> rest = readOn(*decoder, position, 2048, &ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), straight.begin() + position.count() * kAudioChannels));
    EXPECT_EQ(position.count() + qint64(rest.size()) / kAudioChannels, qint64(straight.size()) / kAudioChannels);
}

TEST(DecoderTest, AFileWithItsIndexAtTheEndOpensOnlyWhenComplete)
{
    const QString path = clipPath(TestClip{.seconds = kClipSeconds, .indexAtFront = false});
    const qint64 size = QFileInfo(path).size();
    // With nine tenths of the bytes there, the index at the end is still incomplete, so opening
    // has to give no decoder.
    EXPECT_FALSE(openDecoder(path, size * 9 / 10));
    auto decoder = openDecoder(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->decodedLength(), Frames(qint64(kClipSeconds * kAudioFrameRate)));
}

// A load that ends early plays what arrived, then ends.
TEST(DecoderTest, EndsAtTheLastCompletePacketWhenNoMoreBytesWillCome)
{
    const QString path = clipPath(TestClip{.seconds = kClipSeconds});
    const qint64 size = QFileInfo(path).size();
    auto decoder = openDecoder(path, size / 2);
    // The byte count stays at half the file; only the last argument changes, from more to come to
    // nothing more.
    decoder->setAvailable(size / 2, size, true);
    bool ended = false;
    const std::vector<float> sound = readOn(*decoder, Frames(0), 2048, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(qint64(sound.size()) / kAudioChannels, decoder->decodedLength().count());
}

TEST(DecoderTest, ReadsAtOrPastTheEndGiveTheEnd)
{
    auto decoder = openDecoder(clipPath(TestClip{.seconds = kClipSeconds}));
    std::vector<float> buffer(2 * 100);
    // One position exactly at the end and one 5000 frames beyond it: both must give an end with no
    // frames, not an error or a wait.
    for (const qint64 position : {qint64(kClipSeconds * kAudioFrameRate), qint64(kClipSeconds * kAudioFrameRate) + 5000}) {
        const AudioRead read = decoder->read(Frames(position), buffer);
        EXPECT_EQ(read.frames, 0);
        EXPECT_TRUE(read.ended);
    }
}

} // namespace
