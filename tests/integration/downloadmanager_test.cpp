/*
 * Runs the real downloader, storage and clock under a downloadmanager against an HTTP server on
 * the loopback interface, and checks what ends up on disk and which events are raised. A test
 * starts a transfer with createLoader or createTodayLoader, waits on the event loop through
 * EventLog, then compares the recorded events, the manager's counters and the stored files with
 * what the chosen server path should give. The server paths differ in how they announce and end
 * the same byte pattern. The fixture members depend on each other, so their order of declaration
 * matters.
 */
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDownloader.h"
#include "storage/downloadmanager.h"
#include "support/LoopbackServer.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Six times the stall timeout in settings(), so a stalled transfer has time to be reported before
// the wait gives up.
constexpr int deadlineMs = 3000;
constexpr size_t bodySize = 256 * 1024;
constexpr size_t chunkSize = 16 * 1024;

// 131 and 251 share no factor, so all 251 values occur before the pattern repeats: 0, 131, 11 and
// so on. A 16384-byte chunk is not a multiple of 251, so a chunk that is lost, repeated or swapped
// with its neighbour changes the comparison.
const std::string body = [] {
    std::string bytes(bodySize, '\0');
    for (size_t i = 0; i < bodySize; ++i)
        bytes[i] = char((i * 131) % 251);
    return bytes;
}();

// Sends at most one chunk per call, and httplib calls again with the offset moved on. Returning
// false at the end makes httplib abandon the response, which matters only if fewer bytes than
// announced have gone out.
bool provide(size_t offset, size_t end, httplib::DataSink& sink)
{
    return offset < end && sink.write(body.data() + offset, std::min(chunkSize, end - offset));
}

// The manager's events in order, with the state its listeners read at each.
struct EventLog
{
    // Registers this object's address with the manager and keeps a reference to it, so declare the
    // log after its manager and do not copy or move it.
    explicit EventLog(downloadmanager& manager)
        : m_manager(manager)
    {
        for (const auto& [name, handler] : {std::pair{u"onprogress"_s, &EventLog::onprogress},
                                            std::pair{u"ontodayprogress"_s, &EventLog::ontodayprogress},
                                            std::pair{u"downloadcomplete"_s, &EventLog::downloadcomplete},
                                            std::pair{u"todaydownloadcomplete"_s, &EventLog::todaydownloadcomplete},
                                            std::pair{u"downloaderror"_s, &EventLog::downloaderror}})
            manager.addEventListener(name, this, handler);
    }

    // Waits on the event loop until the transfer has ended.
    [[nodiscard]] bool waitForEnd(int ends = 1)
    {
        // Counts ends over the whole life of the log, so a test that starts a second transfer must
        // ask for 2. The event todaydownloadcomplete is not counted, because a today download
        // still raises downloadcomplete after it, and stopping early would miss that.
        return QTest::qWaitFor(
            [this, ends] {
                return seen.count(u"downloadcomplete"_s) + seen.count(u"downloaderror"_s) >= ends;
            },
            deadlineMs);
    }
    [[nodiscard]] QStringList withoutProgress() const
    {
        // How many progress events arrive depends on timing, so exact comparisons work on a copy
        // with them taken out, and seen stays whole.
        QStringList ends = seen;
        ends.removeAll(u"onprogress"_s);
        ends.removeAll(u"ontodayprogress"_s);
        return ends;
    }

    QStringList seen;
    // Runs parallel to downloading: the same index in both lists belongs to the same progress
    // event.
    QList<double> percents; // at each progress event
    QList<bool> downloading;

private:
    void onprogress() { progress(u"onprogress"_s); }
    void ontodayprogress() { progress(u"ontodayprogress"_s); }
    void downloadcomplete() { seen << u"downloadcomplete"_s; }
    void todaydownloadcomplete() { seen << u"todaydownloadcomplete"_s; }
    void downloaderror() { seen << u"downloaderror"_s; }
    void progress(const QString& name)
    {
        seen << name;
        // Read inside the handler because the values change as the transfer goes on and cannot be
        // recovered after it ends.
        percents << m_manager.mypercent();
        downloading << m_manager.downloading();
    }

    downloadmanager& m_manager;
};

class DownloadmanagerIntegrationTest : public ::testing::Test
{
protected:
    static DownloaderSettings settings()
    {
        DownloaderSettings s;
        s.stallTimeoutMs = 500;
        // A short interval, so that even a quick loopback transfer reports progress; several tests
        // require at least one such event.
        s.progressIntervalMs = 1;
        s.acceptBody = [](const QString&) { return true; }; // the bodies are patterns, not audio
        return s;
    }
    [[nodiscard]] QString url(const char* path) const { return m_server.url(QString::fromLatin1(path)).toString(); }
    [[nodiscard]] QString storagePath(const QString& name) const { return m_storage->directory() + u'/' + name; }
    [[nodiscard]] QStringList storedFiles() const
    {
        // Hidden files are included so that a leftover part file shows under a dotted name too,
        // and sorting by name keeps the list comparable.
        return QDir(m_storage->directory()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    [[nodiscard]] static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // An unreadable or absent file gives an empty array, which matches neither the body nor
        // the old copy, so the comparison fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Atomic because httplib runs handlers on its own threads while the test reads the count.
    // Declared before the server so that it outlives the handlers that capture it.
    std::atomic<int> m_requests = 0;
    LoopbackServer m_server{[this](httplib::Server& http) {
        // Always announces 262144 bytes but stops after the given number. With half of that,
        // provide() returns false at offset 131072, after eight chunks, and the client sees the
        // connection end early.
        const auto withLength = [this](size_t sent) {
            return [this, sent](const httplib::Request&, httplib::Response& res) {
                ++m_requests;
                res.set_content_provider(bodySize, "audio/mp4", [sent](size_t offset, size_t, httplib::DataSink& sink) {
                    return provide(offset, sent, sink);
                });
            };
        };
        http.Get("/episode", withLength(bodySize));
        http.Get("/dropped", withLength(bodySize / 2));
        http.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_chunked_content_provider("audio/mp4", [](size_t offset, httplib::DataSink& sink) {
                if (offset < bodySize)
                    return provide(offset, bodySize, sink);
                // Marks a proper end of the chunked body; returning false here instead would look
                // like a broken transfer.
                sink.done();
                return true;
            });
        });
        // No length and no end: it sends for as long as the client reads.
        http.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_chunked_content_provider("audio/mp4", [](size_t offset, httplib::DataSink& sink) {
                // The offset keeps growing, so it is wrapped: 262144 becomes 0 again. The result
                // stays below bodySize, so only a failed write ends this response.
                return provide(offset % bodySize, bodySize, sink);
            });
        });
        http.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
    }};
    QTemporaryDir m_root;
    // One level down, so that a path escape would show in the root.
    std::unique_ptr<QtAppStorage> m_storage = QtAppStorage::open(m_root.filePath(u"storage"_s));
    // The manager is built from the downloader, the storage and the clock, so these come before it
    // and are destroyed after it. The storage must have opened, since its pointer is dereferenced
    // there.
    QtDownloader m_downloader{settings()};
    QtClock m_clock;
    downloadmanager m_manager{m_downloader, *m_storage, m_clock};
    EventLog m_log{m_manager};
};

TEST_F(DownloadmanagerIntegrationTest, APlayerDownloadStoresTheBodyAsGuidMp4)
{
    m_manager.createLoader(url("/episode"), u"ep-1"_s);
    ASSERT_TRUE(m_log.waitForEnd());
    EXPECT_EQ(m_log.withoutProgress(), QStringList({u"downloadcomplete"_s}));
    EXPECT_EQ(contents(storagePath(u"ep-1.mp4"_s)), QByteArray::fromStdString(body));
    EXPECT_EQ(storedFiles(), QStringList({u"ep-1.mp4"_s}));
    EXPECT_TRUE(m_manager.checkExists(u"ep-1"_s));

    ASSERT_FALSE(m_log.percents.isEmpty());
    EXPECT_EQ(m_log.percents.last(), 100);
    EXPECT_EQ(m_manager.bytesLoaded(), qint64(bodySize));
    EXPECT_EQ(m_manager.bytesTotal(), qint64(bodySize));
    for (qsizetype i = 0; i < m_log.percents.size(); ++i) {
        EXPECT_GE(m_log.percents[i], 0);
        EXPECT_LE(m_log.percents[i], 100);
        if (i > 0) {
            EXPECT_GE(m_log.percents[i], m_log.percents[i - 1]);
        }
    }
    // The downloading flag belongs to today downloads; a player download leaves it unset at every
    // progress event.
    EXPECT_FALSE(m_log.downloading.contains(true));
}

TEST_F(DownloadmanagerIntegrationTest, ATodayDownloadReportsTodayEventsThenTheFileCheck)
{
    m_manager.createTodayLoader(url("/episode"), u"today-1"_s);
    ASSERT_TRUE(m_log.waitForEnd());
    ASSERT_FALSE(m_log.percents.isEmpty());
    EXPECT_FALSE(m_log.seen.contains(u"onprogress"_s));
    EXPECT_EQ(m_log.seen.first(), u"ontodayprogress"_s);
    // The order counts: the today event comes first, then the same completion event that a player
    // download raises.
    EXPECT_EQ(m_log.withoutProgress(), QStringList({u"todaydownloadcomplete"_s, u"downloadcomplete"_s}));
    EXPECT_FALSE(m_log.downloading.contains(false)) << "downloading is set throughout the transfer";
    EXPECT_FALSE(m_manager.downloading());
    EXPECT_EQ(contents(storagePath(u"today-1.mp4"_s)), QByteArray::fromStdString(body));
}

TEST_F(DownloadmanagerIntegrationTest, AnUnknownLengthCompletesWithAPercentThatIsNotFinite)
{
    m_manager.createLoader(url("/chunked"), u"ep-1"_s);
    ASSERT_TRUE(m_log.waitForEnd());
    EXPECT_EQ(m_log.withoutProgress(), QStringList({u"downloadcomplete"_s}));
    ASSERT_FALSE(m_log.percents.isEmpty());
    // NaN compares unequal even to itself, so the percent has to be tested with isnan. The total
    // stays at -1 while the loaded count is still exact.
    for (const double percent : std::as_const(m_log.percents))
        EXPECT_TRUE(std::isnan(percent));
    EXPECT_EQ(m_manager.bytesLoaded(), qint64(bodySize));
    EXPECT_EQ(m_manager.bytesTotal(), -1);
    EXPECT_EQ(contents(storagePath(u"ep-1.mp4"_s)), QByteArray::fromStdString(body));
}

struct ErrorCase
{
    const char* path;
    DownloadErrorReason reason;
};

class DownloadmanagerErrorTest : public DownloadmanagerIntegrationTest,
                                 public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DownloadmanagerErrorTest, AFailedDownloadReportsAnErrorAndKeepsTheEarlierCopy)
{
    {
        // The inner scope closes the file, which flushes the old copy to disk before the download
        // begins.
        QFile old(storagePath(u"ep-1.mp4"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old copy") == 8);
    }
    m_manager.createLoader(url(GetParam().path), u"ep-1"_s);
    // Checked before the test first waits on the event loop for the end, so it looks at the
    // directory while the transfer is pending.
    m_manager.checkDirectory();
    EXPECT_TRUE(m_manager.checkMatch(u"ep-1"_s)) << "the earlier copy is still there during the transfer";
    ASSERT_TRUE(m_log.waitForEnd());
    EXPECT_EQ(m_log.withoutProgress(), QStringList({u"downloaderror"_s}));
    EXPECT_EQ(m_manager.lasterror(), GetParam().reason);
    EXPECT_EQ(contents(storagePath(u"ep-1.mp4"_s)), QByteArray("old copy"));

    m_manager.createTodayLoader(url(GetParam().path), u"ep-2"_s);
    // The first failure is still in the log, so waiting for one end would return at once.
    ASSERT_TRUE(m_log.waitForEnd(2));
    EXPECT_FALSE(m_manager.downloading());
    EXPECT_EQ(storedFiles(), QStringList({u"ep-1.mp4"_s})) << "no file and no part file for ep-2";
}

// A 404 counts as a server error even though it carries a small body, while a body shorter than
// announced counts as a connection error. The name function tells only two cases apart, so a third
// needs its own name.
INSTANTIATE_TEST_SUITE_P(Failures, DownloadmanagerErrorTest,
                         ::testing::Values(ErrorCase{"/missing", DownloadErrorReason::Server},
                                           ErrorCase{"/dropped", DownloadErrorReason::Connection}),
                         [](const auto& info) { return info.index == 0 ? "NotFound" : "Dropped"; });

// Bounds smaller than an episode's, so that a test reaches them quickly.
struct BoundCase
{
    const char* name;
    const char* path;
    bool reserveMoreThanIsFree; // as on a volume that has filled up
    DownloadErrorReason reason;
};

class DownloadmanagerBoundsTest : public DownloadmanagerIntegrationTest, public ::testing::WithParamInterface<BoundCase>
{
};

TEST_P(DownloadmanagerBoundsTest, ATransferPastItsBoundsFailsAndKeepsTheEarlierCopy)
{
    {
        QFile old(storagePath(u"ep-1.mp4"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old copy") == 8);
    }
    DownloadLimits limits{.maxUnannouncedBytes = qint64(bodySize) / 2};
    // The reserve is the free space plus 1 GiB, so the volume is already below it, and small
    // changes in free space during the test do not matter.
    if (GetParam().reserveMoreThanIsFree)
        limits.keepFreeBytes = QStorageInfo(m_storage->directory()).bytesAvailable() + qint64(1024) * 1024 * 1024;
    // A second manager is needed because the limits are given at construction. It shares the
    // fixture's downloader and storage, while the fixture's own manager starts nothing here.
    downloadmanager manager{m_downloader, *m_storage, m_clock, limits};
    EventLog log{manager};
    manager.createLoader(url(GetParam().path), u"ep-1"_s);
    ASSERT_TRUE(log.waitForEnd());
    EXPECT_EQ(log.withoutProgress(), QStringList({u"downloaderror"_s}));
    EXPECT_EQ(manager.lasterror(), GetParam().reason);
    EXPECT_LE(manager.bytesLoaded(), qint64(bodySize) / 2);
    EXPECT_EQ(contents(storagePath(u"ep-1.mp4"_s)), QByteArray("old copy"));
    EXPECT_EQ(storedFiles(), QStringList({u"ep-1.mp4"_s})) << "the part file is removed";
}

// The endless body hits the 131072-byte cap and is blamed on the server, unless the reserve stops
// it first as a storage error. The episode announces its length, so there the reserve is what
// fails it.
INSTANTIATE_TEST_SUITE_P(Bounds, DownloadmanagerBoundsTest,
                         ::testing::Values(BoundCase{"EndlessWithoutLength", "/endless", false, DownloadErrorReason::Server},
                                           BoundCase{"TheVolumesReserve", "/endless", true, DownloadErrorReason::Storage},
                                           BoundCase{"AnnouncedIntoTheReserve", "/episode", true, DownloadErrorReason::Storage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadmanagerIntegrationTest, AnUnsafeGuidNeverReachesTheServerOrTheDisk)
{
    m_manager.createLoader(url("/episode"), u"../escape"_s);
    ASSERT_TRUE(m_log.waitForEnd());
    // Compares the full log, progress included, so the refusal must be the only event.
    EXPECT_EQ(m_log.seen, QStringList({u"downloaderror"_s}));
    EXPECT_EQ(m_manager.lasterror(), DownloadErrorReason::UnsafeGuid);
    EXPECT_EQ(m_requests, 0);
    EXPECT_TRUE(storedFiles().isEmpty());
    // Joined to the storage directory, this guid would resolve to a file beside it in the root, so
    // the root may hold nothing but that directory.
    EXPECT_EQ(QDir(m_root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({u"storage"_s}));
}

} // namespace
