#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"
#include "platform/qt/QtDownloader.h"
#include "support/DemoPublisher.h"
#include "support/EpisodeProbe.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A whole episode, large enough that a packet of a million bytes lies inside it.
const TestClip kEpisode{.seconds = 150};
// What the output asks for in one pull.
constexpr qint64 kPull = 2048;
// Far above what a pull of a well-formed file costs (a few packets and frames).
constexpr qint64 kMostPacketsPerPull = 100;
constexpr qint64 kMostFramesPerPull = 100;
constexpr qint64 kMostBytesPerPull = 512 * 1024;

const QByteArray& episode()
{
    static const QByteArray bytes = [] {
        const QString name = DemoPublisher::clip(kEpisode);
        return name.isEmpty() ? QByteArray() : contents(QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + name));
    }();
    return bytes;
}

// The audio track's table of sample sizes: the offset of its first entry and the number of entries.
std::pair<qint64, int> sampleSizes(const QByteArray& file)
{
    const std::optional<Mp4Box> stsz = findAudioTrackBox(file, {"mdia", "minf", "stbl", "stsz"});
    if (!stsz)
        return {0, 0};
    // Header, version and flags, one size for all samples (0: a table follows), then the count.
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData()) + stsz->offset;
    if (qFromBigEndian<quint32>(bytes + 12) != 0)
        return {0, 0};
    return {stsz->offset + 20, int(qFromBigEndian<quint32>(bytes + 16))};
}

QByteArray withSampleSize(QByteArray file, int entry, quint32 size)
{
    const auto [first, count] = sampleSizes(file);
    if (entry < count)
        qToBigEndian(size, file.data() + first + 4 * qint64(entry));
    return file;
}

// The most one pull cost, and how the sound ended.
struct PlayThrough
{
    FfmpegDecoder::Work most;
    qint64 frames = 0;
    bool ended = false;
};

// Pulls from `position` as the output does until the sound ends (or far more
// pulls than any file of this length needs), noting the most work one pull took.
PlayThrough playThrough(FfmpegDecoder& decoder, Frames position = {})
{
    PlayThrough result;
    std::vector<float> buffer(std::size_t(kPull) * kAudioChannels);
    const qint64 pulls = 4 * qint64(kEpisode.seconds * kAudioFrameRate) / kPull + 1000;
    for (qint64 i = 0; i < pulls && !result.ended; ++i) {
        const FfmpegDecoder::Work before = decoder.work();
        const AudioRead read = decoder.read(position, buffer);
        const FfmpegDecoder::Work& after = decoder.work();
        result.most.packets = std::max(result.most.packets, after.packets - before.packets);
        result.most.packetBytes = std::max(result.most.packetBytes, after.packetBytes - before.packetBytes);
        result.most.frames = std::max(result.most.frames, after.frames - before.frames);
        position += Frames(read.frames);
        result.frames += read.frames;
        result.ended = read.ended;
    }
    return result;
}

class MangledEpisodeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_GT(sampleSizes(episode()).second, 1000) << "episode-maker could not make the episode"; }

    // A decoder over the file, all of it there or `available` bytes of it so far.
    std::unique_ptr<FfmpegDecoder> open(const QByteArray& file, qint64 available = -1)
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("episode-%1.mp4").arg(++m_files));
        writeFile(path, file);
        m_lastFile = path;
        std::unique_ptr<FfmpegAvio> bytes = FfmpegAvio::open(path);
        if (!bytes)
            return nullptr;
        bytes->setAvailable(available < 0 ? file.size() : available, file.size());
        return FfmpegDecoder::open(std::move(bytes));
    }

    static void expectBoundedPulls(const PlayThrough& played, const std::string& what)
    {
        EXPECT_TRUE(played.ended) << what;
        EXPECT_LE(played.most.packets, kMostPacketsPerPull) << what;
        EXPECT_LE(played.most.packetBytes, kMostBytesPerPull) << what;
        EXPECT_LE(played.most.frames, kMostFramesPerPull) << what;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    QString m_lastFile;
    VirtualClock m_clock;
    QtDownloader m_downloader;
    FfmpegAudioSourceFactory m_sources{m_downloader, m_clock, m_dir.path(), m_dir.path()};
};

TEST_F(MangledEpisodeTest, AWellFormedEpisodeCostsAFewPacketsAPull)
{
    auto decoder = open(episode());
    ASSERT_TRUE(decoder);
    const PlayThrough played = playThrough(*decoder);
    EXPECT_EQ(played.frames, qint64(kEpisode.seconds * kAudioFrameRate));
    expectBoundedPulls(played, "well formed");
    EXPECT_LE(played.most.packets, 4);
    EXPECT_LE(played.most.frames, 4);
}

struct SampleSizeCase
{
    const char* name;
    quint32 size;
    bool refused; // larger than any real packet
};

void PrintTo(const SampleSizeCase& mangled, std::ostream* os)
{
    *os << mangled.name;
}

class HugeSampleSizeTest : public MangledEpisodeTest, public ::testing::WithParamInterface<SampleSizeCase>
{
};

// One entry of the index claims a packet of this size: the episode is refused
// or it plays, and no pull decodes far more than it was asked for.
TEST_P(HugeSampleSizeTest, IsRefusedOrPlaysInBoundedPulls)
{
    const int count = sampleSizes(episode()).second;
    for (const int entry : {1, count / 3}) {
        const QByteArray mangled = withSampleSize(episode(), entry, GetParam().size);
        const std::string what = "entry " + std::to_string(entry);
        auto decoder = open(mangled);
        EXPECT_EQ(decoder == nullptr, GetParam().refused) << what;
        if (decoder)
            expectBoundedPulls(playThrough(*decoder), what);
        // A refused episode fails as a source like any file that is not audio.
        auto source = m_sources.open(QUrl::fromLocalFile(m_lastFile), {});
        m_clock.runPending();
        EXPECT_EQ(source->loadState(), GetParam().refused ? AudioLoadState::Failed : AudioLoadState::Complete) << what;

        // While it arrives: a tenth of the file, then all of it.
        auto arriving = open(mangled, mangled.size() / 10);
        EXPECT_EQ(arriving == nullptr, GetParam().refused) << what << " while arriving";
        if (arriving) {
            PlayThrough first = playThrough(*arriving);
            EXPECT_FALSE(first.ended) << what << ": more is to come";
            arriving->setAvailable(mangled.size(), mangled.size(), true);
            const PlayThrough rest = playThrough(*arriving, Frames(first.frames));
            first.most.frames = std::max(first.most.frames, rest.most.frames);
            first.most.packets = std::max(first.most.packets, rest.most.packets);
            first.most.packetBytes = std::max(first.most.packetBytes, rest.most.packetBytes);
            first.ended = rest.ended;
            expectBoundedPulls(first, what + " while arriving");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeSampleSizeTest,
                         ::testing::Values(SampleSizeCase{"bytes20000", 20'000, false}, SampleSizeCase{"bytes100000", 100'000, true},
                                           SampleSizeCase{"bytes1000000", 1'000'000, true},
                                           SampleSizeCase{"bytes2pow31", 0x8000'0000u, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mutants of the whole episode, the way a damaged or hostile file differs from
// a good one: sample sizes of any magnitude, and stray bytes in the index.
TEST_F(MangledEpisodeTest, RandomMutantsOfTheIndexPlayInBoundedPulls)
{
    const auto [first, count] = sampleSizes(episode());
    const std::optional<Mp4Box> table = findAudioTrackBox(episode(), {"mdia", "minf", "stbl"});
    ASSERT_TRUE(table);
    std::mt19937 random(13);
    for (int mutant = 0; mutant < 24; ++mutant) {
        QByteArray mangled = episode();
        const int changes = std::uniform_int_distribution(1, 3)(random);
        for (int i = 0; i < changes; ++i) {
            if (mutant % 2 == 0) {
                const int entry = std::uniform_int_distribution(0, count - 1)(random);
                const auto size = quint32(std::exp2(std::uniform_real_distribution(0.0, 20.0)(random)));
                mangled = withSampleSize(mangled, entry, size);
            } else {
                const qint64 at = std::uniform_int_distribution<qint64>(table->offset + 8, table->offset + table->size - 1)(random);
                mangled[at] = char(std::uniform_int_distribution(0, 255)(random));
            }
        }
        const std::string what = "mutant " + std::to_string(mutant);
        auto decoder = open(mangled);
        if (!decoder)
            continue; // refused
        expectBoundedPulls(playThrough(*decoder), what);
        const Frames middle(qint64(kEpisode.seconds * kAudioFrameRate) / 2);
        expectBoundedPulls(playThrough(*decoder, middle), what + " from the middle");
    }
}

} // namespace
