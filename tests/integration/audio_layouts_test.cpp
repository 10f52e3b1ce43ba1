#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "support/DemoPublisher.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr int kDeadlineMs = 20'000;
constexpr double kSeconds = 20.0;
const Frames kFrames(qint64(kSeconds * kAudioFrameRate));
// Every layout's first report, the open or the bytes before it, comes by this share of the file, so the player shows the load.
constexpr double kReportedBy = 0.25;
// One AAC packet: where only the sample tables tell the length, the last one counts whole.
const Frames kPacket(1024);

// The real downloader, counting what each transfer wrote and which range it asked for.
class CountingDownloader final : public Downloader
{
public:
    DownloadId start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress, CompleteHandler onComplete,
                     FailureHandler onFailure, const DownloadLimits& limits) override
    {
        auto written = std::make_shared<qint64>(0);
        const DownloadId id = m_inner.start(
            url, finalPath,
            [written, onProgress](qint64 loaded, qint64 total) {
                *written = loaded;
                if (onProgress)
                    onProgress(loaded, total);
            },
            std::move(onComplete), std::move(onFailure), limits);
        m_transfers.push_back({limits.fromByte, written});
        return id;
    }
    void cancel(DownloadId id) override { m_inner.cancel(id); }
    [[nodiscard]] QString partPath(DownloadId id) const override { return m_inner.partPath(id); }

    [[nodiscard]] qint64 bytesWritten() const
    {
        qint64 sum = 0;
        for (const Transfer& transfer : m_transfers)
            sum += *transfer.written;
        return sum;
    }
    [[nodiscard]] QList<qint64> rangesFrom() const
    {
        QList<qint64> from;
        for (const Transfer& transfer : m_transfers)
            from << transfer.fromByte;
        return from;
    }

private:
    struct Transfer
    {
        qint64 fromByte;
        std::shared_ptr<qint64> written;
    };
    QtDownloader m_inner{DownloaderSettings{.stallTimeoutMs = 5000, .progressIntervalMs = 20}};
    std::vector<Transfer> m_transfers;
};

struct Layout
{
    const char* name;
    TestClip clip;
    const char* faults;
    // The share of the file that has arrived when the sound opens: at least, at most.
    double openedAfter;
    double openedBy;
    // Told before the open that it opens only with every byte.
    bool untilComplete;
    bool ranged;       // one range request: for the index after the audio, or for the audio past a picture
    Frames tolerance;  // how far the length may be off
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class AudioLayoutTest : public ::testing::TestWithParam<Layout>
{
protected:
    static void SetUpTestSuite() { s_publisher = new DemoPublisher; }
    static void TearDownTestSuite()
    {
        delete s_publisher;
        s_publisher = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_publisher->isRunning()); }

    static QString audioDir() { return QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio")); }

    // The frames of `source` from `position`, as many as fit in `count`.
    static std::vector<float> readAt(AudioSource& source, Frames position, qint64 count)
    {
        std::vector<float> sound(std::size_t(count * kAudioChannels));
        qint64 got = 0;
        while (got < count) {
            const AudioRead read = source.read(position + Frames(got), std::span(sound).subspan(std::size_t(got * kAudioChannels)));
            if (read.frames == 0)
                break;
            got += read.frames;
        }
        sound.resize(std::size_t(got * kAudioChannels));
        return sound;
    }

    static DemoPublisher* s_publisher;
    QTemporaryDir m_cache;
    VirtualClock m_clock;
    CountingDownloader m_downloader;
    FfmpegAudioSourceFactory m_factory{m_downloader, m_clock, m_cache.path(), audioDir()};
};

DemoPublisher* AudioLayoutTest::s_publisher = nullptr;

// Each layout a podcast host serves: when the sound opens (by the bytes
// fetched by then), the sound heard while it arrives, the length, a seek
// against the same sound read from the file, and what was fetched.
TEST_P(AudioLayoutTest, OpensAsEarlyAsTheLayoutAllowsAndPlaysTheWholeSound)
{
    const Layout& layout = GetParam();
    const QString name = DemoPublisher::clip(layout.clip);
    ASSERT_FALSE(name.isEmpty());
    const qint64 size = QFileInfo(QDir(audioDir()).filePath(name)).size();
    s_publisher->clearRequestLog();

    qint64 fetchedAtOpen = -1;
    qint64 fetchedAtFirstReport = -1;
    qint64 fetchedWhenToldWhole = -1;
    const auto firstReport = [&] {
        if (fetchedAtFirstReport < 0)
            fetchedAtFirstReport = m_downloader.bytesWritten();
    };
    std::unique_ptr<AudioSource> source;
    source = m_factory.open(QUrl(s_publisher->feedBase() + QStringLiteral("/fault/") + QString::fromLatin1(layout.faults)
                                 + QStringLiteral("/audio/") + name),
                            {[&] {
                                 firstReport();
                                 fetchedAtOpen = m_downloader.bytesWritten();
                             },
                             {},
                             {},
                             {},
                             [&](qint64, qint64, bool untilComplete) {
                                 EXPECT_LT(fetchedAtOpen, 0) << "bytes before the open are told before it";
                                 firstReport();
                                 if (untilComplete && fetchedWhenToldWhole < 0)
                                     fetchedWhenToldWhole = m_downloader.bytesWritten();
                             }});
    // Played as it arrives: everything that can be read is read at once.
    std::vector<float> heardWhileArriving;
    std::vector<float> buffer(2 * 4096);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool loading = source->loadState() == AudioLoadState::Loading;
            for (AudioRead read{1, false}; loading && read.frames > 0;) {
                read = source->read(Frames(qint64(heardWhileArriving.size()) / kAudioChannels), buffer);
                heardWhileArriving.insert(heardWhileArriving.end(), buffer.begin(), buffer.begin() + read.frames * kAudioChannels);
            }
            return !loading;
        },
        kDeadlineMs));
    ASSERT_EQ(source->loadState(), AudioLoadState::Complete);
    ASSERT_GE(fetchedAtOpen, 0) << "never opened";
    EXPECT_GE(fetchedAtOpen, qint64(double(size) * layout.openedAfter));
    EXPECT_LE(fetchedAtOpen, qint64(double(size) * layout.openedBy));
    EXPECT_LE(fetchedAtFirstReport, qint64(double(size) * kReportedBy));
    EXPECT_EQ(fetchedWhenToldWhole >= 0, layout.untilComplete);
    if (layout.untilComplete)
        EXPECT_LE(fetchedWhenToldWhole, qint64(double(size) * kReportedBy));
    RecordProperty("firstReportShare", std::to_string(double(fetchedAtFirstReport) / double(size)));
    RecordProperty("openShare", std::to_string(double(fetchedAtOpen) / double(size)));

    EXPECT_NEAR(double(source->decodedLength().count()), double(kFrames.count()), double(layout.tolerance.count()));

    auto reference = m_factory.open(QUrl::fromLocalFile(QDir(audioDir()).filePath(name)), {});
    m_clock.runPending();
    const qint64 heardFrames = qint64(heardWhileArriving.size()) / kAudioChannels;
    if (layout.openedBy < 1)
        EXPECT_GT(heardFrames, kFrames.count() / 2);
    EXPECT_EQ(heardWhileArriving, readAt(*reference, Frames(), heardFrames));
    const Frames seekTo(qint64(12.3 * kAudioFrameRate));
    const std::vector<float> heard = readAt(*source, seekTo, 4096);
    EXPECT_EQ(heard.size(), std::size_t(4096 * kAudioChannels));
    EXPECT_EQ(heard, readAt(*reference, seekTo, 4096));

    // Only the index after the audio comes twice, and a big picture hardly at all.
    const qint64 again = layout.clip.indexAtFront ? 0 : size - m_downloader.rangesFrom().value(1, size);
    const qint64 skipped = layout.ranged ? layout.clip.coverBytes : 0;
    EXPECT_GE(m_downloader.bytesWritten(), size - skipped);
    EXPECT_LE(m_downloader.bytesWritten(), size + again - skipped * 9 / 10);
    const QStringList log = s_publisher->requestLog().filter(name);
    EXPECT_EQ(log.filter(QStringLiteral(" 206 ")).size(), layout.ranged ? 1 : 0) << log.join(u'\n').toStdString();
}

// The panel closed while the sound waits for the whole file: the source goes,
// and with it its transfers and its cache files; it never opens.
TEST_F(AudioLayoutTest, DroppedBeforeItOpensItFetchesNothingMore)
{
    const QString name = DemoPublisher::clip(TestClip{.seconds = kSeconds, .indexAtFront = false});
    ASSERT_FALSE(name.isEmpty());
    bool opened = false;
    bool toldWhole = false;
    auto source = m_factory.open(QUrl(s_publisher->feedBase() + QStringLiteral("/fault/rate:60000,noranges/audio/") + name),
                                 {[&] { opened = true; }, {}, {}, {}, [&](qint64, qint64, bool untilComplete) { toldWhole |= untilComplete; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return toldWhole; }, kDeadlineMs));
    source.reset();
    const qint64 written = m_downloader.bytesWritten();
    QTest::qWait(500);
    EXPECT_EQ(m_downloader.bytesWritten(), written);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(QDir(m_cache.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AudioLayoutTest,
    ::testing::Values(Layout{"indexInFront", TestClip{.seconds = kSeconds}, "rate:60000", 0, 0.25, false, false, Frames()},
                      Layout{"indexAtTheEnd", TestClip{.seconds = kSeconds, .indexAtFront = false}, "rate:60000", 0, 0.25, false, true,
                             Frames()},
                      Layout{"indexAtTheEndWithoutRanges", TestClip{.seconds = kSeconds, .indexAtFront = false}, "rate:60000,noranges",
                             1, 1, true, false, Frames()},
                      Layout{"bigPictureInTheIndex", TestClip{.seconds = kSeconds, .coverBytes = 4'000'000}, "rate:60000", 0, 0.25, false,
                             true, Frames()},
                      Layout{"bigPictureWithoutRanges", TestClip{.seconds = kSeconds, .coverBytes = 4'000'000}, "rate:4000000,noranges",
                             0.9, 1, false, false, Frames()},
                      Layout{"fragmented", TestClip{.seconds = kSeconds, .fragmented = true}, "rate:60000", 0, 0.25, false, false,
                             kPacket},
                      Layout{"lengthZeroInTheHeaders", TestClip{.seconds = kSeconds, .zeroLength = true}, "rate:60000", 0, 0.25, false,
                             false, kPacket}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
