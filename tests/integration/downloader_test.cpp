/*
 * Checks the Qt downloader against a loopback HTTP server whose routes answer with whole, cut,
 * stalled, empty or otherwise unusable bodies. An Outcome starts a transfer, records what its
 * handlers are told, and runs the event loop until an end is reported. The tests then compare that
 * record with the files in a temporary directory. Throughout, bytes gather in a part file beside
 * the final name, and an earlier file there is replaced only by a transfer that succeeds. One
 * separate test checks which bytes the audio probe accepts.
 */
#include "support/DemoPublisher.h"
#include "support/TestFiles.h"
#include "support/LoopbackServer.h"
#include "platform/qt/FfmpegAudioProbe.h"
#include "platform/qt/QtDownloader.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Ten times the stall timeout set below, so a stall that goes unnoticed shows up as a wait that
// runs out.
constexpr int deadlineMs = 3000;
// 524288 bytes, which is exactly 32 chunks of 16384. The routes that stop at a half or a quarter
// therefore stop at a chunk's end, after 16 or 8 chunks.
constexpr size_t bodySize = 512 * 1024;
constexpr size_t chunkSize = 16 * 1024;

// The pattern starts 0, 131, 11 (262 % 251) and repeats every 251 bytes. A chunk of 16384 bytes
// isn't a multiple of that, so neighbouring chunks differ and a lost, doubled or swapped one shows
// up when files are compared.
std::string makeBody(size_t size, int seed = 0)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = char((i * 131 + size_t(seed)) % 251);
    return body;
}

const std::string body = makeBody(bodySize);

// Streams body[0, end) in chunks, then ends the response normally or drops the connection.
bool provide(size_t offset, size_t end, httplib::DataSink& sink)
{
    // False makes httplib give up the response and close the connection. With a full announced
    // length this isn't reached, because httplib stops asking once the length has been sent.
    if (offset >= end)
        return false;
    return sink.write(body.data() + offset, std::min(chunkSize, end - offset));
}

// What reached the handlers of one transfer.
struct Outcome
{
    // Counts completions and failures together, so a transfer that reported both, or one of them
    // twice, would show 2.
    int ends = 0;
    bool completed = false;
    std::optional<DownloadFailure> failure;
    std::vector<std::pair<qint64, qint64>> progress;
    std::vector<qint64> partSizes; // the part file's size at each report

    // The handlers keep pointers to this object and to the downloader, so an Outcome must stay
    // where it is until its transfer has ended, been cancelled or gone with its downloader. The
    // progress handler reads id, which is set only when start() returns; that works because
    // handlers run later, from the event loop.
    void start(Downloader& downloader, const QUrl& url, const QString& finalPath)
    {
        id = downloader.start(
            url, finalPath,
            [this, &downloader](qint64 loaded, qint64 total) {
                progress.emplace_back(loaded, total);
                // Measured inside the report, so that a test can tell whether the reported bytes
                // had already reached the file at that moment.
                partSizes.push_back(QFileInfo(downloader.partPath(id)).size());
            },
            [this] {
                ++ends;
                completed = true;
            },
            [this](const DownloadFailure& f) {
                ++ends;
                failure = f;
            });
    }
    // Runs the event loop, without which the transfer can't move on. False means that neither end
    // came before the deadline.
    [[nodiscard]] bool wait() { return QTest::qWaitFor([this] { return ends > 0; }, deadlineMs); }

    Downloader::DownloadId id = 0;
};

class DownloaderTest : public ::testing::Test
{
protected:
    // Tests that need another body check copy these settings, change acceptBody and build a
    // downloader of their own.
    static DownloaderSettings settings()
    {
        DownloaderSettings s;
        s.stallTimeoutMs = 300;
        s.progressIntervalMs = 20;
        // The bodies here are patterns, not audio; the audio check has tests of its own.
        s.acceptBody = [](const QString&) { return true; };
        return s;
    }

    [[nodiscard]] QString finalPath() const { return m_dir.filePath(QStringLiteral("episode.mp4")); }
    [[nodiscard]] QStringList files() const
    {
        // Takes in hidden files and links to devices, so a part file is found whatever its name or
        // target.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    [[nodiscard]] QUrl url(const char* path) const { return m_server.url(QString::fromLatin1(path)); }

    // One piece every 20 ms; notes when a write fails because the client has closed the connection.
    bool writeUntilCutOff(httplib::DataSink& sink)
    {
        // Returning true makes httplib call again, so the stream has no end of its own. The flag
        // is also set when pause() returns false, not just on a failed write.
        if (sink.write(body.data(), chunkSize) && m_server.pause(20))
            return true;
        m_cutOff = true;
        return false;
    }

    QTemporaryDir m_dir;
    // Atomic, as the server's handlers change these while the test reads them. They are declared
    // before the server so that they outlive it.
    std::atomic<int> m_stalls = 0;
    std::atomic<bool> m_cutOff = false;
    LoopbackServer m_server{[this](httplib::Server& http) {
        // Announces one length and sends another. "/dropped" promises 524288 bytes and closes
        // after 262144; "/short" promises 1000 and closes after 10. Only "/episode" keeps its
        // promise.
        const auto withLength = [](size_t announced, size_t sent) {
            return [announced, sent](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(announced, "audio/mp4", [sent](size_t offset, size_t, httplib::DataSink& sink) {
                    return provide(offset, sent, sink);
                });
            };
        };
        http.Get("/episode", withLength(bodySize, bodySize));
        http.Get("/dropped", withLength(bodySize, bodySize / 2));
        http.Get("/short", withLength(1000, 10));
        http.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", [](size_t offset, httplib::DataSink& sink) {
                if (offset < bodySize)
                    return provide(offset, bodySize, sink);
                // Writes the closing chunk that marks a chunked body as whole. "/chunked-dropped"
                // never gets here: its provider returns false at the half, so that mark is
                // missing.
                sink.done();
                return true;
            });
        });
        http.Get("/chunked-dropped", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", [](size_t offset, httplib::DataSink& sink) {
                return provide(offset, bodySize / 2, sink);
            });
        });
        // Ends by closing the connection: the length is known only at the end.
        http.Get("/closed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider("audio/mp4", [](size_t offset, httplib::DataSink& sink) {
                if (offset < bodySize)
                    return provide(offset, bodySize, sink);
                sink.done();
                return true;
            });
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // A part that nobody asked for: the request carries no Range.
        http.Get("/partial", [](const httplib::Request&, httplib::Response& res) {
            res.status = 206;
            // Range and body agree, bytes 0 to 4999 being 5000 bytes, so the answer is well formed
            // and the transfer isn't short. What remains to refuse is that it is a part.
            res.set_header("Content-Range", "bytes 0-4999/" + std::to_string(bodySize));
            res.set_content(body.substr(0, 5000), "audio/mp4");
        });
        http.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "audio/mp4"); });
        // Whatever the bytes, the file would not be the body the server means.
        http.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(body, "audio/mp4");
        });
        // After the stall, writes go on until the connection is gone.
        http.Get("/stall-then-write", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", [this](size_t offset, httplib::DataSink& sink) {
                if (offset < bodySize / 4)
                    return provide(offset, bodySize / 4, sink);
                // The offset hits this value exactly, since 131072 is 8 chunks. The pause of 1000
                // ms outlasts the stall timeout of 300 ms, and it comes once, because the next
                // write moves the offset on.
                if (offset == bodySize / 4 && !m_server.pause(1000))
                    return false;
                return writeUntilCutOff(sink);
            });
        });
        http.Get("/steady", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mp4", [this](size_t, httplib::DataSink& sink) { return writeUntilCutOff(sink); });
        });
        http.Get("/stall-headers", [this](const httplib::Request&, httplib::Response&) {
            // Counted before the handler is held, so a test can see that the server has reached
            // the stall.
            ++m_stalls;
            m_server.stall();
        });
        http.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bodySize, "audio/mp4", [this](size_t offset, size_t, httplib::DataSink& sink) {
                // Sends 8 chunks, 131072 bytes, and then goes silent with the connection open.
                // This leaves a part file of known size for the tests that cancel or destroy a
                // running transfer.
                if (offset < bodySize / 4)
                    return provide(offset, bodySize / 4, sink);
                ++m_stalls;
                m_server.stall();
                return false;
            });
        });
        // Slower in total than the stall timeout, but never silent for that long.
        http.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Six chunks with five gaps of 100 ms take at least 500 ms, beyond the 300 ms timeout,
            // while each single gap stays well below it.
            res.set_content_provider(6 * chunkSize, "audio/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the server's pace
                return sink.write(body.data() + offset, chunkSize);
            });
        });
    }};
    // Declared last and so destroyed first: transfers still open end while the server and the
    // directory exist.
    QtDownloader m_downloader{settings()};
};

TEST_F(DownloaderTest, CompletesWithContentLengthStreamingToThePartFile)
{
    Outcome outcome;
    outcome.start(m_downloader, url("/episode"), finalPath());
    // Must be read before the wait, because the path is empty once the transfer has ended.
    const QString part = m_downloader.partPath(outcome.id);
    EXPECT_NE(part, finalPath());
    EXPECT_EQ(QFileInfo(part).absolutePath(), QFileInfo(finalPath()).absolutePath()) << "beside the file it becomes";
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(contents(finalPath()), QByteArray::fromStdString(body));
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
    EXPECT_TRUE(m_downloader.partPath(outcome.id).isEmpty());

    ASSERT_FALSE(outcome.progress.empty());
    // The last report has to cover the whole body, even if the end came before the next progress
    // interval was due.
    EXPECT_EQ(outcome.progress.back(), std::make_pair(qint64(bodySize), qint64(bodySize)));
    for (size_t i = 0; i < outcome.progress.size(); ++i) {
        EXPECT_EQ(outcome.progress[i].second, qint64(bodySize));
        EXPECT_EQ(outcome.partSizes[i], outcome.progress[i].first) << "reported bytes are in the part file";
        if (i > 0) {
            EXPECT_GE(outcome.progress[i].first, outcome.progress[i - 1].first);
        }
    }
}

TEST_F(DownloaderTest, AFinalNameOfTheLongestLengthStillDownloads)
{
    // 255 bytes in all: the part file's name must not grow past the limit.
    const QString longest = m_dir.filePath(QString(251, u'g') + QStringLiteral(".mp4"));
    Outcome outcome;
    outcome.start(m_downloader, url("/episode"), longest);
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(contents(longest), QByteArray::fromStdString(body));
}

TEST_F(DownloaderTest, ProgressIsCoalescedNotPerPacket)
{
    Outcome outcome;
    outcome.start(m_downloader, url("/episode"), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.completed);
    // 32 writes of 16 KiB by the server; a report for each would be 32 or more.
    EXPECT_LT(outcome.progress.size(), bodySize / chunkSize / 2);
}

class DownloaderWithoutLength : public DownloaderTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DownloaderWithoutLength, CompletesWithUnknownTotal)
{
    Outcome outcome;
    outcome.start(m_downloader, url(GetParam()), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(contents(finalPath()), QByteArray::fromStdString(body));
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_EQ(outcome.progress.back().first, qint64(bodySize));
    // The total stays -1 in the last report too, when the whole body has arrived.
    for (const auto& [loaded, total] : outcome.progress)
        EXPECT_EQ(total, -1);
}

// Skips the leading slash, which gtest doesn't allow in a test name: "/chunked" becomes "chunked".
INSTANTIATE_TEST_SUITE_P(Cases, DownloaderWithoutLength, ::testing::Values("/chunked", "/closed"),
                         [](const auto& info) { return std::string(info.param + 1); });

struct FailureCase
{
    const char* name;
    const char* path;
    // Both fields are compared, so a case that gives no status also checks that the failure
    // carries the default one.
    DownloadFailure failure;
};

class DownloaderFails : public DownloaderTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Every failure leaves the earlier copy in place and no part file behind.
TEST_P(DownloaderFails, KeepsTheExistingFile)
{
    // An earlier episode under the final name. Its text differs from every body served, so
    // replacing, emptying or removing it would be noticed.
    writeFile(finalPath(), "yesterday");
    Outcome outcome;
    outcome.start(m_downloader, url(GetParam().path), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(outcome.failure->kind, GetParam().failure.kind);
    EXPECT_EQ(outcome.failure->httpStatus, GetParam().failure.httpStatus);
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
    EXPECT_EQ(contents(finalPath()), "yesterday");
}

// A body shorter than its announced length counts as Incomplete, silence as Stalled, and a
// complete answer that can't be the episode as Refused. The two stall cases each take at least the
// 300 ms timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderFails,
    ::testing::Values(FailureCase{"DroppedMidBody", "/dropped", {DownloadFailureKind::Incomplete}},
                      FailureCase{"ShortOfContentLength", "/short", {DownloadFailureKind::Incomplete}},
                      FailureCase{"NotFound", "/missing", {DownloadFailureKind::HttpStatus, 404}},
                      FailureCase{"StallBeforeTheAnswer", "/stall-headers", {DownloadFailureKind::Stalled}},
                      FailureCase{"StallMidBody", "/stall-body", {DownloadFailureKind::Stalled}},
                      FailureCase{"UnaskedPartial", "/partial", {DownloadFailureKind::Refused}},
                      FailureCase{"Empty", "/empty", {DownloadFailureKind::Refused}},
                      FailureCase{"ContentEncoded", "/gzip", {DownloadFailureKind::Refused}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream plays what arrived before the break, so the last bytes are reported before the failure.
TEST_F(DownloaderTest, ABreakReportsEveryByteThatArrivedBeforeTheFailure)
{
    Outcome outcome;
    outcome.start(m_downloader, url("/dropped"), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    ASSERT_FALSE(outcome.progress.empty());
    // 262144 bytes of 524288. Bytes held back for the next progress interval must be reported
    // before the failure handler runs, or a player would miss the end of what arrived.
    EXPECT_EQ(outcome.progress.back(), std::make_pair(qint64(bodySize / 2), qint64(bodySize)));
}

// The whole transfer outlasts the stall timeout; no silence between bytes does.
TEST_F(DownloaderTest, SlowSteadyTransferCompletesAndOnlyThenReplacesTheFile)
{
    writeFile(finalPath(), "yesterday");
    Outcome outcome;
    outcome.start(m_downloader, url("/trickle"), finalPath());
    // The first report comes while the server still has pauses ahead, so the checks that follow
    // see a transfer under way, with the old file still in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome.progress.empty(); }, deadlineMs));
    EXPECT_EQ(outcome.ends, 0);
    EXPECT_EQ(contents(finalPath()), "yesterday");
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(contents(finalPath()), QByteArray::fromStdString(body.substr(0, 6 * chunkSize)));
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
}

// Qt reports the break of a chunked body, or, when the connection closed at a
// chunk's end, may call it complete: then the body check (the audio's index
// against the file's size; its length here) refuses it.
TEST_F(DownloaderTest, AChunkedBodyCutOffNeverReplacesTheFile)
{
    writeFile(finalPath(), "yesterday");
    DownloaderSettings checking = settings();
    // The cut body has 262144 bytes, not 524288, so it is refused even if Qt takes it for
    // complete.
    checking.acceptBody = [](const QString& path) { return QFileInfo(path).size() == qint64(bodySize); };
    QtDownloader downloader(checking);
    Outcome outcome;
    outcome.start(downloader, url("/chunked-dropped"), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    // Either kind is right, depending on whether Qt noticed the break or left it to the body
    // check.
    EXPECT_TRUE(outcome.failure->kind == DownloadFailureKind::Network || outcome.failure->kind == DownloadFailureKind::Unplayable)
        << int(outcome.failure->kind);
    EXPECT_EQ(contents(finalPath()), "yesterday");
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
}

TEST_F(DownloaderTest, ABodyTheCheckRefusesKeepsTheExistingFile)
{
    writeFile(finalPath(), "yesterday");
    // Declared before the downloader, whose check writes to it by reference, so it outlives every
    // call.
    QStringList checked;
    DownloaderSettings refusing = settings();
    refusing.acceptBody = [&](const QString& path) {
        checked << path;
        // The check is given the path of the received body while the old file still holds the
        // final name; a refusal therefore has nothing to restore.
        EXPECT_EQ(contents(path), QByteArray::fromStdString(body)) << "the whole body is judged";
        return false;
    };
    QtDownloader downloader(refusing);
    Outcome outcome;
    outcome.start(downloader, url("/episode"), finalPath());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, DownloadFailureKind::Unplayable);
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(contents(finalPath()), "yesterday");
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
}

struct AbortCase
{
    const char* name;
    const char* path;
    bool cancel; // otherwise the stall timeout aborts it
};

class DownloaderAborts : public DownloaderTest, public ::testing::WithParamInterface<AbortCase>
{
};

// A connection kept after an abort would go on taking the server's bytes.
TEST_P(DownloaderAborts, CloseTheirConnection)
{
    Outcome outcome;
    outcome.start(m_downloader, url(GetParam().path), finalPath());
    if (GetParam().cancel) {
        // Cancels only after data has arrived, so that there is an open connection with a server
        // writing to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome.progress.empty(); }, deadlineMs));
        m_downloader.cancel(outcome.id);
    } else {
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(outcome.failure.has_value());
        ASSERT_EQ(outcome.failure->kind, DownloadFailureKind::Stalled);
    }
    // The flag comes from the server's side. Some writes may still succeed after the client has
    // closed, hence a wait and not a single look.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bool(m_cutOff); }, deadlineMs));
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderAborts,
                         ::testing::Values(AbortCase{"Stalled", "/stall-then-write", false},
                                           AbortCase{"Cancelled", "/steady", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioProbe, OnlyAudioOpens)
{
    const QString clip = DemoPublisher::clip(TestClip{});
    ASSERT_FALSE(clip.isEmpty());
    const QByteArray audio = contents(DemoPublisher::dataDir() + QStringLiteral("/audio/") + clip);
    ASSERT_GT(audio.size(), 40000);
    // Only the first entry may open. The others are what a server or a broken connection could
    // leave in place of the episode, and the loop works out the expected answer by comparing the
    // bytes with the whole clip.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"audio", audio},
        {"a login page", QByteArrayLiteral("<html><body>Please log in to this network.</body></html>\n")},
        {"nothing", QByteArray()},
        {"compressed audio", qCompress(audio)},
        {"other bytes", QByteArray::fromStdString(body)},
        // Qt may call a chunked body complete when its connection closed at a chunk's end.
        {"audio cut short", audio.first(audio.size() * 3 / 4)},
    };
    QTemporaryDir dir;
    for (const auto& [name, bytes] : cases) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        EXPECT_EQ(opensAsAudio(path), bytes == audio) << name;
    }
}

TEST_F(DownloaderTest, CancelRemovesThePartFileAndRunsNoHandler)
{
    writeFile(finalPath(), "yesterday");
    Outcome outcome;
    outcome.start(m_downloader, url("/stall-body"), finalPath());
    const QString part = m_downloader.partPath(outcome.id);
    // Both conditions are needed: the stall shows that the server has sent its quarter, and a
    // report shows that the part file has been written to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stalls > 0 && !outcome.progress.empty(); }, deadlineMs));
    EXPECT_TRUE(QFileInfo::exists(part));
    m_downloader.cancel(outcome.id);
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_TRUE(m_downloader.partPath(outcome.id).isEmpty());
    const size_t reports = outcome.progress.size();
    // Beyond the stall timeout, which would have failed it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return outcome.ends > 0 || outcome.progress.size() > reports; }, 500));
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
    EXPECT_EQ(contents(finalPath()), "yesterday");
}

TEST_F(DownloaderTest, TransfersToTheSamePathDoNotShareAPartFile)
{
    Outcome stalled;
    Outcome restarted;
    stalled.start(m_downloader, url("/stall-body"), finalPath());
    // The first transfer must be holding its bytes before the second starts, or a shared part file
    // might go unnoticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stalls > 0 && !stalled.progress.empty(); }, deadlineMs));
    restarted.start(m_downloader, url("/episode"), finalPath());
    EXPECT_NE(m_downloader.partPath(stalled.id), m_downloader.partPath(restarted.id));
    ASSERT_TRUE(restarted.wait());
    ASSERT_TRUE(restarted.completed);
    // The second transfer has to finish within the first one's 300 ms of silence, after which the
    // first would end as stalled.
    EXPECT_EQ(stalled.ends, 0);
    EXPECT_EQ(contents(finalPath()), QByteArray::fromStdString(body));
    EXPECT_EQ(QFileInfo(m_downloader.partPath(stalled.id)).size(), qint64(bodySize / 4)) << "untouched";
    m_downloader.cancel(stalled.id);
    EXPECT_EQ(files(), QStringList{QStringLiteral("episode.mp4")});
}

// /dev/full accepts the open and refuses every write, as a full disk does.
TEST_F(DownloaderTest, ShortWriteOnAFullDiskFails)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    Outcome outcome;
    outcome.start(m_downloader, url("/episode"), finalPath());
    // The part file is opened when the answer starts, after start() has returned.
    const QString part = m_downloader.partPath(outcome.id);
    // Set up between start() and the first turn of the event loop, so the downloader opens this
    // link as its part file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), part));
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, DownloadFailureKind::WriteFailed);
    EXPECT_TRUE(files().isEmpty()) << "neither a final file nor the part link";
    // Cleaning up must remove the link and not the device it points to.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

TEST_F(DownloaderTest, UnwritableDirectoryFails)
{
    Outcome outcome;
    // The directory "missing" doesn't exist, and the part file belongs beside the final one, so it
    // can't be opened. The downloader must report this and not create the directory.
    outcome.start(m_downloader, url("/episode"), m_dir.filePath(QStringLiteral("missing/episode.mp4")));
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, DownloadFailureKind::WriteFailed);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(DownloaderTest, OtherSchemesFailLaterWithoutARequest)
{
    // A local file, another protocol and an empty address. The failure arrives from the event
    // loop, so the caller already holds the id when its handler runs.
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/a.mp4"),
                                   QString()}) {
        Outcome outcome;
        outcome.start(m_downloader, QUrl(address), finalPath());
        EXPECT_EQ(outcome.ends, 0) << "never inside start()";
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->kind, DownloadFailureKind::UnsupportedUrl);
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(DownloaderTest, DestroyingTheDownloaderRemovesPartFiles)
{
    // Lives outside the inner block, because the handlers point to it and it must outlast the
    // downloader destroyed there.
    Outcome outcome;
    QString part;
    {
        QtDownloader downloader(settings());
        outcome.start(downloader, url("/stall-body"), finalPath());
        part = downloader.partPath(outcome.id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stalls > 0 && !outcome.progress.empty(); }, deadlineMs));
        EXPECT_TRUE(QFileInfo::exists(part));
    }
    EXPECT_FALSE(QFileInfo::exists(part));
    // Destroying the downloader acts like a cancel: the transfer ends without a completion or a
    // failure being reported.
    EXPECT_EQ(outcome.ends, 0);
}

} // namespace
