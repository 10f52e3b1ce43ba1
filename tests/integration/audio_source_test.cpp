/*
 * Checks audio sources made by FfmpegAudioSourceFactory against downloads from a local publisher,
 * against local files and against bodies that do not end. A test names a clip, builds its address
 * with optional faults, opens a source and then looks at three things: the reports, the decoded
 * samples and the files left in the cache directory. Downloads advance only while the Qt event
 * loop runs, so those tests wait with QTest::qWaitFor. Local files report when the virtual clock
 * runs its pending work, so those tests call runPending() before looking. The publisher is shared
 * by the tests of a suite, while the clock, downloader, cache directory and reports are new for
 * each test.
 */
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "support/DemoPublisher.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// GoogleTest finds this by argument-dependent lookup in the namespace of QString, which is the
// global one. Inside the unnamed namespace below it would not be found, and a failed comparison
// would print raw contents instead of text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Upper limit for one wait. The waits return as soon as their condition holds, so a passing test
// does not spend this time.
constexpr int kDeadlineMs = 10'000;
constexpr double kClipSeconds = 4.0;
// Compared for equality with decodedLength(), so a decode that is one frame short or long fails.
const Frames kClipFrames(qint64(kClipSeconds * kAudioFrameRate));

// What a source reported, in order: "open", "progress LOADED/TOTAL", "complete".
struct Reports
{
    // A progress entry is the bare word. The numbers of the latest call go to lastLoaded and
    // lastTotal, which lets tests compare the whole list without knowing byte counts.
    QStringList events;
    qint64 lastLoaded = 0;
    qint64 lastTotal = 0;

    // The three functions are given by position: open, progress, complete. They hold the address
    // of this object, so it must stay in place and outlive the source. In the tests the source is
    // a local variable and is destroyed before the fixture that holds the reports.
    AudioSourceHandlers handlers()
    {
        return {[this] { events << QStringLiteral("open"); },
                [this](qint64 loaded, qint64 total) {
                    events << QStringLiteral("progress");
                    lastLoaded = loaded;
                    lastTotal = total;
                },
                [this] { events << QStringLiteral("complete"); }};
    }
    [[nodiscard]] bool opened() const { return events.contains(QStringLiteral("open")); }
    [[nodiscard]] bool completed() const { return events.contains(QStringLiteral("complete")); }
};

// Reads from frame 0 onwards until a read brings no frames, and returns the interleaved samples.
// It does not look at the ended flag, so on a source that is still loading it would return just
// what could be read so far.
std::vector<float> readAll(AudioSource& source)
{
    std::vector<float> sound;
    std::vector<float> buffer(2 * 4096);
    Frames position;
    for (;;) {
        const AudioRead read = source.read(position, buffer);
        // Positions count frames while the vector counts samples, hence the factor. Only the part
        // filled by this read is copied, since the rest of the buffer still holds samples of an
        // earlier one.
        sound.insert(sound.end(), buffer.begin(), buffer.begin() + read.frames * kAudioChannels);
        position += Frames(read.frames);
        if (read.frames == 0)
            return sound;
    }
}

// Base of the suites here that need a publisher. The initializer of m_factory uses the downloader,
// the clock and the cache directory, so these must stay declared above it.
class AudioSourceTest : public ::testing::Test
{
protected:
    // Runs once per suite, and the derived fixtures inherit it. Each of their suites therefore
    // starts its own publisher in the same static pointer and deletes it again before the next
    // suite begins.
    static void SetUpTestSuite() { s_publisher = new DemoPublisher; }
    static void TearDownTestSuite()
    {
        delete s_publisher;
        s_publisher = nullptr;
    }

    // A fatal failure here makes GoogleTest skip the test body, so no test goes on to use a
    // publisher that did not start.
    void SetUp() override { ASSERT_TRUE(s_publisher->isRunning()); }

    [[nodiscard]] static QString clip(const TestClip& wanted = TestClip{.seconds = kClipSeconds})
    {
        const QString name = DemoPublisher::clip(wanted);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_FALSE(name.isEmpty());
        return name;
    }
    // Where the clips lie: the storage directory of the sources.
    [[nodiscard]] static QString audioDir() { return QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio")); }
    [[nodiscard]] static QString clipPath(const QString& name) { return QDir(audioDir()).filePath(name); }
    // The clip's address on the publisher, with faults asked for by a path prefix.
    [[nodiscard]] static QUrl address(const QString& name, const QString& faults = {})
    {
        // The faults "rate:100000,noranges" for a clip a.mp4 give the path
        // /fault/rate:100000,noranges/audio/a.mp4 below the base. Without faults it is
        // /audio/a.mp4.
        const QString prefix = faults.isEmpty() ? QString() : QStringLiteral("/fault/") + faults;
        return QUrl(s_publisher->feedBase() + prefix + QStringLiteral("/audio/") + name);
    }

    std::unique_ptr<AudioSource> open(const QUrl& url)
    {
        return m_factory.open(url, m_reports.handlers());
    }
    bool waitUntilLoaded(const AudioSource& source)
    {
        // Waiting runs the event loop, which is what moves the download on. Any state other than
        // Loading ends the wait, failure included, so callers check the state themselves; false
        // means that the deadline passed.
        return QTest::qWaitFor([&] { return source.loadState() != AudioLoadState::Loading; }, kDeadlineMs);
    }
    [[nodiscard]] QStringList cacheFiles() const
    {
        // Hidden and system entries are listed too, so that a leftover with a leading dot or a
        // dangling link also counts as a file left behind.
        return QDir(m_cache.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static DemoPublisher* s_publisher;
    QTemporaryDir m_cache;
    VirtualClock m_clock;
    // The stall timeout lies well below kDeadlineMs, so a transfer that goes quiet is given up
    // before the test's own wait is. The short progress interval yields several reports even in a
    // brief download.
    QtDownloader m_downloader{DownloaderSettings{.stallTimeoutMs = 2000, .progressIntervalMs = 20}};
    FfmpegAudioSourceFactory m_factory{m_downloader, m_clock, m_cache.path(), audioDir()};
    Reports m_reports;
};

DemoPublisher* AudioSourceTest::s_publisher = nullptr;

TEST_F(AudioSourceTest, StreamsIntoACacheFileAndDecodesTheWholeClip)
{
    const QString name = clip();
    auto source = open(address(name));
    ASSERT_TRUE(waitUntilLoaded(*source));
    ASSERT_EQ(source->loadState(), AudioLoadState::Complete);
    EXPECT_EQ(m_reports.events.first(), QStringLiteral("open"));
    EXPECT_EQ(m_reports.events.last(), QStringLiteral("complete"));
    const qint64 size = QFileInfo(clipPath(name)).size();
    EXPECT_EQ(m_reports.lastLoaded, size);
    EXPECT_EQ(m_reports.lastTotal, size);
    EXPECT_EQ(source->bytesTotal(), size);
    // One file exists as long as the source lives; the end of this test checks that it goes with
    // the source.
    EXPECT_EQ(cacheFiles().size(), 1);
    EXPECT_EQ(source->decodedLength(), kClipFrames);

    // The same clip opened as a local file serves as the reference. It needs no handlers, but it
    // does need the clock to run before it can be read.
    auto file = m_factory.open(QUrl::fromLocalFile(clipPath(name)), {});
    m_clock.runPending();
    // Samples are compared exactly, so streaming must neither lose, repeat nor alter anything
    // compared with decoding the file directly.
    EXPECT_EQ(readAll(*source), readAll(*file));
    source.reset();
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(AudioSourceTest, OpensLongBeforeTheEndWhenTheIndexIsInFront)
{
    const QString name = clip(TestClip{.seconds = 20});
    // The rate is in bytes per second. It has to be low enough against the size of a 20 second
    // clip that the source opens within the first half of the transfer.
    auto source = open(address(name, QStringLiteral("rate:200000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reports.opened(); }, kDeadlineMs));
    EXPECT_EQ(source->loadState(), AudioLoadState::Loading);
    EXPECT_LT(source->bytesLoaded(), source->bytesTotal() / 2);
    EXPECT_GT(source->decodedLength(), Frames());
    EXPECT_LT(source->decodedLength(), Frames(20 * kAudioFrameRate));
    ASSERT_TRUE(waitUntilLoaded(*source));
    // At least four reports, which shows that progress is told during the load and not just once
    // at its end.
    EXPECT_GT(m_reports.events.count(QStringLiteral("progress")), 3);
}

// The decoder needs the index, which comes last here, and without ranges it cannot be fetched
// ahead. Nothing can be decoded until the whole file is there, and then all three reports come
// together.
TEST_F(AudioSourceTest, AFileWithItsIndexAtTheEndFromAServerWithoutRangesOpensOnceComplete)
{
    const QString name = clip(TestClip{.seconds = kClipSeconds, .indexAtFront = false});
    auto source = open(address(name, QStringLiteral("rate:100000,noranges")));
    // Waits for the first bytes, so that the checks below look at a load under way and not at one
    // that has yet to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->bytesLoaded() > 0; }, kDeadlineMs));
    EXPECT_TRUE(m_reports.events.isEmpty());
    EXPECT_EQ(source->decodedLength(), Frames());
    std::vector<float> buffer(2 * 100);
    // A read before anything is decoded returns no frames instead of waiting for data.
    EXPECT_EQ(source->read(Frames(), buffer).frames, 0);
    ASSERT_TRUE(waitUntilLoaded(*source));
    EXPECT_EQ(m_reports.events, (QStringList{QStringLiteral("open"), QStringLiteral("progress"), QStringLiteral("complete")}));
    EXPECT_EQ(source->decodedLength(), kClipFrames);
    EXPECT_EQ(qint64(readAll(*source).size()), kClipFrames.samples());
}

TEST_F(AudioSourceTest, WithoutALengthPlaysOnceComplete)
{
    auto source = open(address(clip(), QStringLiteral("nolength")));
    ASSERT_TRUE(waitUntilLoaded(*source));
    EXPECT_EQ(m_reports.events, (QStringList{QStringLiteral("open"), QStringLiteral("progress"), QStringLiteral("complete")}));
    // With no announced length the total is not known beforehand; the one report gives the size
    // that arrived as the total.
    EXPECT_EQ(m_reports.lastTotal, m_reports.lastLoaded);
    EXPECT_EQ(source->decodedLength(), kClipFrames);
}

TEST_F(AudioSourceTest, ADownloadCutShortPlaysWhatArrivedThenEnds)
{
    const QString name = clip(TestClip{.seconds = 20});
    const qint64 size = QFileInfo(clipPath(name)).size();
    // Cuts the body after six tenths of the file: a clip of 300000 bytes would end after 180000.
    // The announced length stays that of the whole file, which is how the cut is noticed.
    auto source = open(address(name, QStringLiteral("short:%1,rate:400000").arg(size * 6 / 10)));
    ASSERT_TRUE(waitUntilLoaded(*source));
    EXPECT_EQ(source->loadState(), AudioLoadState::Failed);
    EXPECT_TRUE(m_reports.opened());
    EXPECT_FALSE(m_reports.completed());
    const Frames length = source->decodedLength();
    // Six tenths of 20 seconds is about 12. The bounds of 10 and 13 leave room for the index,
    // which takes up some of the bytes, and for a bit rate that is not quite even.
    EXPECT_GT(length, Frames(10 * kAudioFrameRate));
    EXPECT_LT(length, Frames(13 * kAudioFrameRate));
    EXPECT_EQ(qint64(readAll(*source).size()), length.samples());
    std::vector<float> buffer(2 * 100);
    // A read at the very end must say that the sound has ended although the load failed, so that a
    // reader does not wait for bytes that will not come.
    EXPECT_TRUE(source->read(length, buffer).ended);
    EXPECT_TRUE(cacheFiles().isEmpty()) << "the transfer removed its part; the decoder reads on from its open file";
}

TEST_F(AudioSourceTest, CloseStopsTheTransferAndKeepsWhatArrived)
{
    auto source = open(address(clip(TestClip{.seconds = 20}), QStringLiteral("rate:100000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reports.opened(); }, kDeadlineMs));
    source->close();
    EXPECT_EQ(source->loadState(), AudioLoadState::Closed);
    const qint64 loaded = source->bytesLoaded();
    // The event loop runs on for 100 ms. At 100000 bytes per second a transfer still alive would
    // bring about 10000 more bytes, and the comparison below would show them.
    QTest::qWait(100);
    EXPECT_EQ(source->bytesLoaded(), loaded);
    EXPECT_TRUE(cacheFiles().isEmpty());
    // What was decoded before close() stays readable to its last frame, even though the cache
    // directory is already empty.
    EXPECT_EQ(qint64(readAll(*source).size()), source->decodedLength().samples());
}

TEST_F(AudioSourceTest, ALocalFileReportsEverythingOnTheNextTurn)
{
    const QString path = clipPath(clip());
    auto source = m_factory.open(QUrl::fromLocalFile(path), m_reports.handlers());
    // Handlers must not be called from inside open(), since the caller does not hold the returned
    // source yet.
    EXPECT_TRUE(m_reports.events.isEmpty());
    m_clock.runPending();
    EXPECT_EQ(m_reports.events, (QStringList{QStringLiteral("open"), QStringLiteral("progress"), QStringLiteral("complete")}));
    EXPECT_EQ(m_reports.lastLoaded, QFileInfo(path).size());
    EXPECT_EQ(source->decodedLength(), kClipFrames);
    // A bare path makes a URL without a scheme; it has to be taken as a local file just like a
    // file URL.
    auto byPath = m_factory.open(QUrl(path), {});
    m_clock.runPending();
    EXPECT_EQ(byPath->loadState(), AudioLoadState::Complete);
}

// The open handler destroys the source from within the source's own call, so the source may not
// touch its members after that call returns. This also needs open() to have returned first: a call
// made inside it would reset a pointer that is still empty.
TEST_F(AudioSourceTest, AHandlerMayDropItsSource)
{
    std::unique_ptr<AudioSource> source;
    int opens = 0;
    source = m_factory.open(address(clip()), {[&] {
                                                  ++opens;
                                                  source.reset();
                                              },
                                              {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source; }, kDeadlineMs));
    // Gives late reports and the removal of the cache file time to happen, so that a second call
    // would be counted.
    QTest::qWait(50);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(cacheFiles().isEmpty());
}

// The address is a function because parameters are created before any suite is set up, when the
// publisher's base is not known yet.
struct BadInput
{
    // Also the end of the test's name, so it must be unique in its list and consist of letters and
    // digits.
    const char* name;
    // The address of the input, given the publisher's base and a clip's file name.
    std::function<QUrl(const QString& base, const QString& clip)> address;
};

void PrintTo(const BadInput& input, std::ostream* os)
{
    *os << input.name;
}

class AudioSourceBadInputTest : public AudioSourceTest, public ::testing::WithParamInterface<BadInput>
{
};

// Nothing is reported, nothing stays behind, and the source ends in a failed state.
TEST_P(AudioSourceBadInputTest, FailsSilentlyAndLeavesNothingBehind)
{
    auto source = open(GetParam().address(s_publisher->feedBase(), clip()));
    // Local inputs come to their end on the virtual clock and downloads in the event loop. Doing
    // both lets one test body serve all inputs.
    m_clock.runPending();
    ASSERT_TRUE(waitUntilLoaded(*source));
    EXPECT_EQ(source->loadState(), AudioLoadState::Failed);
    EXPECT_TRUE(m_reports.events.isEmpty()) << m_reports.events.join(u',').toStdString();
    EXPECT_EQ(source->decodedLength(), Frames());
    std::vector<float> buffer(2 * 100);
    const AudioRead read = source->read(Frames(), buffer);
    EXPECT_EQ(read.frames, 0);
    // No frames together with the ended flag tells a reader to stop; no frames alone would mean
    // that more may come.
    EXPECT_TRUE(read.ended);
    EXPECT_TRUE(cacheFiles().isEmpty());
}

// The faulty transfers give at most 1500 bytes, too few for the source to open. The local inputs
// fail without a download: one path does not exist and the other is a directory.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AudioSourceBadInputTest,
    ::testing::Values(
        BadInput{"unreachable", [](const QString&, const QString& clip) { return QUrl(QStringLiteral("http://127.0.0.1:9/audio/") + clip); }},
        BadInput{"serverError", [](const QString& base, const QString& clip) { return QUrl(base + QStringLiteral("/fault/500/audio/") + clip); }},
        BadInput{"notFound", [](const QString& base, const QString&) { return QUrl(base + QStringLiteral("/audio/none.mp4")); }},
        BadInput{"notAudio", [](const QString& base, const QString&) { return QUrl(base + QStringLiteral("/RSS/radio/podcast/today")); }},
        BadInput{"droppedEarly", [](const QString& base, const QString& clip) { return QUrl(base + QStringLiteral("/fault/drop:1500/audio/") + clip); }},
        BadInput{"cutBeforeTheIndex", [](const QString& base, const QString& clip) { return QUrl(base + QStringLiteral("/fault/short:200/audio/") + clip); }},
        BadInput{"stalled", [](const QString& base, const QString& clip) { return QUrl(base + QStringLiteral("/fault/stall:300/audio/") + clip); }},
        BadInput{"missingFile", [](const QString&, const QString&) { return QUrl::fromLocalFile(QStringLiteral("/nonexistent/episode.mp4")); }},
        BadInput{"notAFile", [](const QString&, const QString&) { return QUrl::fromLocalFile(QDir::tempPath()); }},
        BadInput{"otherScheme", [](const QString&, const QString& clip) { return QUrl(QStringLiteral("ftp://127.0.0.1/") + clip); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileAddressCase
{
    const char* name;
    // The address to open, given a clip copied into the storage directory and into another folder.
    std::function<QUrl(const QString& stored, const QString& elsewhere)> address;
    // True if the source must load completely; false if it must fail without an open report.
    bool reads;
};

void PrintTo(const FileAddressCase& address, std::ostream* os)
{
    *os << address.name;
}

class FileAddressTest : public AudioSourceTest, public ::testing::WithParamInterface<FileAddressCase>
{
};

// Whoever asks, a file is read only from the storage directory.
TEST_P(FileAddressTest, ReadsOnlyFilesOfTheStorageDirectory)
{
    // Both directories are created side by side in the system's temporary directory. The case that
    // climbs out with ".." relies on that.
    QTemporaryDir storage;
    QTemporaryDir elsewhere;
    const QString stored = QDir(storage.path()).filePath(QStringLiteral("stored.mp4"));
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.mp4"));
    // Both copies are playable clips, so an address that is refused is refused for where it leads
    // and not for a missing or broken file.
    ASSERT_TRUE(QFile::copy(clipPath(clip()), stored) && QFile::copy(clipPath(clip()), other));
    // The link's own name lies in the storage directory while its target lies outside, so checking
    // the name alone would not be enough.
    ASSERT_TRUE(QFile::link(other, QDir(storage.path()).filePath(QStringLiteral("link.mp4"))));
    // The fixture's factory has the publisher's audio directory as its storage, so this test makes
    // one for its own.
    FfmpegAudioSourceFactory factory(m_downloader, m_clock, m_cache.path(), storage.path());

    auto source = factory.open(GetParam().address(stored, other), m_reports.handlers());
    m_clock.runPending();
    EXPECT_EQ(source->loadState(), GetParam().reads ? AudioLoadState::Complete : AudioLoadState::Failed);
    EXPECT_EQ(m_reports.opened(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FileAddressTest,
    ::testing::Values(
        FileAddressCase{"storedFileUrl", [](const QString& stored, const QString&) { return QUrl::fromLocalFile(stored); }, true},
        FileAddressCase{"storedPath", [](const QString& stored, const QString&) { return QUrl(stored); }, true},
        FileAddressCase{"fileUrlElsewhere", [](const QString&, const QString& other) { return QUrl::fromLocalFile(other); }, false},
        FileAddressCase{"pathElsewhere", [](const QString&, const QString& other) { return QUrl(other); }, false},
        FileAddressCase{"upAndOut", [](const QString& stored, const QString& other) {
                            // With /tmp/A/stored.mp4 and /tmp/B/other.mp4 this gives
                            // /tmp/A/../B/other.mp4. The text begins with the storage directory,
                            // yet the file lies elsewhere.
                            return QUrl::fromLocalFile(QFileInfo(stored).absolutePath() + QStringLiteral("/../") + QFileInfo(other).dir().dirName() + QStringLiteral("/other.mp4"));
                        }, false},
        FileAddressCase{"linkLeadingOut", [](const QString& stored, const QString&) {
                            return QUrl::fromLocalFile(QFileInfo(stored).absolutePath() + QStringLiteral("/link.mp4"));
                        }, false},
        FileAddressCase{"relative", [](const QString&, const QString& other) { return QUrl::fromLocalFile(QDir::current().relativeFilePath(other)); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostileBody
{
    const char* name;
    // Must be one of the routes that m_server sets up below.
    const char* path;
    bool announced; // a length is announced: the clip's
};

void PrintTo(const HostileBody& body, std::ostream* os)
{
    *os << body.name;
}

// Bodies that never end, served from a loopback server, against a cache capped
// at kCap bytes for a body without a length.
class StreamCacheCapTest : public AudioSourceTest, public ::testing::WithParamInterface<HostileBody>
{
protected:
    // 4194304 bytes.
    static constexpr qint64 kCap = 4 * 1024 * 1024;

    // Runs until the load ends or the cache outgrows `bound`; the largest the cache was seen.
    qint64 loadWatchingTheCache(const AudioSource& source, qint64 bound)
    {
        qint64 largest = 0;
        // Every check of the wait also measures the files, so the result is the largest size seen
        // at those moments. The test compares bytesLoaded() with the same bound afterwards.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const QFileInfo& file : QDir(m_cache.path()).entryInfoList(QDir::Files | QDir::Hidden))
                    largest = std::max(largest, file.size());
                // Leaving as soon as the bound is passed keeps a failing run from filling the disk
                // until the deadline.
                return source.loadState() != AudioLoadState::Loading || largest > bound;
            },
            kDeadlineMs)); // the caller looks at the state

        return largest;
    }

    // Declared before m_server because the server's handlers read it; being destroyed in reverse
    // order, the server goes before these bytes do.
    const QByteArray m_clip = contents(clipPath(clip()));
    LoopbackServer m_server{[this](httplib::Server& http) {
        // The clip, then zeros for as long as the client reads.
        const auto endless = [this](size_t offset, httplib::DataSink& sink) {
            static const std::string zeros(64 * 1024, '\0');
            // The offset counts the bytes sent so far. The first call at 0 sends the clip, and
            // from then on the offset is at least the clip's size and each call sends 64 KiB of
            // zeros. A failed write returns false, which ends the body once the client has gone.
            if (offset < size_t(m_clip.size()))
                return sink.write(m_clip.constData() + offset, size_t(m_clip.size()) - offset);
            return sink.write(zeros.data(), zeros.size());
        };
        // The handlers copy the provider, since they run long after the local variable is gone.
        http.Get("/chunked", [endless](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", endless);
        });
        http.Get("/until-closed", [endless](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider("audio/mp4", endless);
        });
        // The header gives the clip's size while the body runs on past it, so here the announced
        // length is the limit and not kCap.
        http.Get("/past-its-length", [this, endless](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", endless);
            res.set_header("Content-Length", std::to_string(m_clip.size()));
        });
    }};
};

TEST_P(StreamCacheCapTest, AnEndlessBodyStopsAtItsCapAndLeavesNoCache)
{
    FfmpegAudioSourceFactory factory(m_downloader, m_clock, m_cache.path(), audioDir(), DownloadLimits{.maxUnannouncedBytes = kCap});
    auto source = factory.open(m_server.url(QString::fromLatin1(GetParam().path)), m_reports.handlers());
    // An announced body may fill the cache up to its length, one without a length up to kCap; not
    // one byte more in either case.
    const qint64 bound = GetParam().announced ? m_clip.size() : kCap;
    EXPECT_LE(loadWatchingTheCache(*source, bound), bound);
    ASSERT_EQ(source->loadState(), AudioLoadState::Failed);
    EXPECT_LE(source->bytesLoaded(), bound);
    EXPECT_TRUE(cacheFiles().isEmpty());
    if (GetParam().announced) {
        EXPECT_TRUE(m_reports.opened()) << "what arrived within the length plays";
        // The whole clip arrived before the surplus, so all of it decodes although the load counts
        // as failed.
        EXPECT_EQ(readAll(*source).size(), kClipFrames.samples());
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, StreamCacheCapTest,
                         ::testing::Values(HostileBody{"chunkedWithoutLength", "/chunked", false},
                                           HostileBody{"untilClosedWithoutLength", "/until-closed", false},
                                           HostileBody{"pastItsLength", "/past-its-length", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream never writes into the free space it must leave: here all of it.
TEST_F(AudioSourceTest, AStreamLeavesTheFreeSpaceItMustKeep)
{
    const qint64 volume = QStorageInfo(m_cache.path()).bytesTotal();
    // QStorageInfo gives -1 for a volume it cannot read, which would make the limit below
    // meaningless.
    ASSERT_GT(volume, 0);
    // Free space cannot exceed the size of the volume, so keeping all of it free leaves no room
    // for a single byte.
    FfmpegAudioSourceFactory factory(m_downloader, m_clock, m_cache.path(), audioDir(), DownloadLimits{.keepFreeBytes = volume});
    auto source = factory.open(address(clip()), m_reports.handlers());
    ASSERT_TRUE(waitUntilLoaded(*source));
    EXPECT_EQ(source->loadState(), AudioLoadState::Failed);
    EXPECT_EQ(source->bytesLoaded(), 0);
    EXPECT_TRUE(m_reports.events.isEmpty());
    EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST(StreamCacheFilesTest, RemovesTheFilesOfProcessesThatHaveEnded)
{
    QTemporaryDir dir;
    // For process 1234 this is stream-1234-7.mp4. The number in the middle decides whether a file
    // may go: this process is running, so its file must stay.
    const QString ours = QStringLiteral("stream-%1-7.mp4").arg(QCoreApplication::applicationPid());
    // 999999999 is above the highest process number Linux hands out, so no running process can
    // have it. The second such name is a partial download, which has to go as well.
    for (const QString& name : {QStringLiteral("stream-999999999-1.mp4"), QStringLiteral("stream-999999999-2.mp4.3.part"), ours,
                                QStringLiteral("other.mp4")}) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    VirtualClock clock;
    QtDownloader downloader;
    // The clean-up happens in the constructor; nothing else is called on the factory.
    FfmpegAudioSourceFactory factory(downloader, clock, dir.path(), dir.path());
    // entryList() sorts by name, so "other.mp4" comes before the name that starts with "stream".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("other.mp4"), ours}));
}

} // namespace
