/*
 * Drives the download manager with a fake transfer, a virtual clock and real files in a temporary
 * directory. A test starts a transfer with createLoader or createTodayLoader, decides its course
 * by calling progress, complete or fail on the fake, and then reads the events that an EventLog
 * has gathered. A guid that cannot name a file takes another path: no transfer starts, and the
 * error waits on the clock until runPending(). The last two tests destroy the manager early to see
 * what becomes of a transfer or an error that is still open.
 */
#include "platform/doubles/FakeDownloader.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/QtAppStorage.h"
#include "storage/downloadmanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString link = u"http://127.0.0.1:8390/audio/episode.mp4"_s;

// Records the manager's events with the state a listener would read then.
struct EventLog
{
    explicit EventLog(downloadmanager& manager)
        : m_manager(manager)
    {
        manager.addEventListener(u"onprogress"_s, this, &EventLog::onprogress);
        manager.addEventListener(u"ontodayprogress"_s, this, &EventLog::ontodayprogress);
        manager.addEventListener(u"downloadcomplete"_s, this, &EventLog::downloadcomplete);
        manager.addEventListener(u"todaydownloadcomplete"_s, this, &EventLog::todaydownloadcomplete);
        manager.addEventListener(u"downloaderror"_s, this, &EventLog::downloaderror);
    }

    // Every event adds one entry to each of the four lists, so entries at the same position belong
    // together until one of the lists is emptied on its own.
    QStringList seen;
    QList<double> percents;
    QList<std::pair<qint64, qint64>> bytes;
    QList<bool> downloading;
    // Optional hook that runs inside the manager's own event call, after the event is recorded.
    // Tests use it to look at the manager at that moment or to start another transfer from there.
    std::function<void(const QString&)> during;

    // Returns the names and leaves the list empty, so each check covers only what happened since
    // the last one. The other three lists keep their entries and are cleared by the tests that
    // need it.
    QStringList take() { return std::exchange(seen, {}); }

private:
    void onprogress() { note(u"onprogress"_s); }
    void ontodayprogress() { note(u"ontodayprogress"_s); }
    void downloadcomplete() { note(u"downloadcomplete"_s); }
    void todaydownloadcomplete() { note(u"todaydownloadcomplete"_s); }
    void downloaderror() { note(u"downloaderror"_s); }
    void note(const QString& name)
    {
        seen << name;
        percents << m_manager.mypercent();
        bytes << std::pair(m_manager.bytesLoaded(), m_manager.bytesTotal());
        downloading << m_manager.downloading();
        if (during)
            during(name);
    }

    downloadmanager& m_manager;
};

class DownloadmanagerTest : public ::testing::Test
{
protected:
    [[nodiscard]] QString pathOf(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& data) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    }
    // A file that cannot be opened gives the same empty result as an empty file, so comparisons
    // use content that is not empty.
    [[nodiscard]] QByteArray contents(const QString& name) const
    {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the directory, storage, downloader and clock exist before the manager that is
    // given them, and are still there when it cancels an open transfer at its end.
    QTemporaryDir m_dir;
    std::unique_ptr<QtAppStorage> m_storage = QtAppStorage::open(m_dir.path());
    FakeDownloader m_downloader;
    VirtualClock m_clock;
    downloadmanager m_manager{m_downloader, *m_storage, m_clock};
    EventLog m_log{m_manager};
};

TEST_F(DownloadmanagerTest, StartsATransferIntoTheGuidsFileAndReportsNothingInsideTheStart)
{
    m_manager.createLoader(link, u"g1"_s);
    ASSERT_EQ(m_downloader.starts().size(), 1);
    EXPECT_EQ(m_downloader.last().url, QUrl(link));
    EXPECT_EQ(m_downloader.last().finalPath, m_storage->directory() + u"/g1.mp4"_s);
    EXPECT_EQ(m_manager.myguid(), u"g1"_s);
    EXPECT_EQ(m_manager.currentguid(), u"g1"_s);
    EXPECT_FALSE(m_manager.downloading()); // only a today download sets it
    // A body without a length is bounded, and no transfer takes the last of the volume.
    EXPECT_EQ(m_downloader.last().limits.maxUnannouncedBytes, qint64(512) * 1024 * 1024);
    EXPECT_EQ(m_downloader.last().limits.keepFreeBytes, qint64(60) * 1024 * 1024);
    EXPECT_TRUE(m_downloader.last().limits.checkFinishedBody);
    // Runs whatever the start may have put on the clock. The log must stay empty, unlike after a
    // refused guid, whose error arrives at exactly this point.
    m_clock.runPending();
    EXPECT_TRUE(m_log.take().isEmpty());

    // A feed's link with white space around it downloads as it plays.
    m_manager.createLoader(u"  "_s + link + u"\n"_s, u"g1"_s);
    EXPECT_EQ(m_downloader.last().url, QUrl(link));
}

struct PercentCase
{
    qint64 loaded;
    qint64 total;
    double percent; // NaN: not a finite number
};

// The percent is 100 * loaded / total with halves rounded up: 1 of 200 is 0.5 and gives 1, 199 of
// 200 is 99.5 and gives 100, and 1 of 3 gives 33. A total of -1 or 0 gives NaN, not a negative or
// infinite number.
TEST_F(DownloadmanagerTest, ProgressSetsThePercentRoundedHalfUpBeforeEachEvent)
{
    const double nan = std::nan("");
    const PercentCase cases[] = {
        {0, 200, 0}, {1, 200, 1}, {50, 200, 25}, {199, 200, 100}, {1, 3, 33}, {200, 200, 100},
        {10, -1, nan}, {0, 0, nan},
    };
    // The same table is run for both kinds of start, which differ only in the name of the progress
    // event.
    for (const bool today : {false, true}) {
        if (today)
            m_manager.createTodayLoader(link, u"g1"_s);
        else
            m_manager.createLoader(link, u"g1"_s);
        for (const PercentCase& c : cases) {
            // Emptied for each case, so that position 0 below belongs to this event.
            m_log.percents.clear();
            m_log.bytes.clear();
            ASSERT_TRUE(m_downloader.progress(m_downloader.last().id, c.loaded, c.total));
            EXPECT_EQ(m_log.take(), QStringList({today ? u"ontodayprogress"_s : u"onprogress"_s}));
            ASSERT_EQ(m_log.percents.size(), 1);
            EXPECT_EQ(m_log.bytes[0], std::pair(c.loaded, c.total));
            // NaN is not equal even to itself, so EXPECT_EQ would fail on the right result and the
            // case needs its own branch.
            if (std::isnan(c.percent))
                EXPECT_TRUE(std::isnan(m_log.percents[0])) << c.loaded << "/" << c.total;
            else
                EXPECT_EQ(m_log.percents[0], c.percent) << c.loaded << "/" << c.total;
        }
    }
}

TEST_F(DownloadmanagerTest, APlayerDownloadReportsCompletionWithTheFileInPlace)
{
    m_manager.createLoader(link, u"g1"_s);
    EXPECT_FALSE(m_manager.checkExists(u"g1"_s));
    // Looks for the file from inside the event, because a listener may open it as soon as it hears
    // of the completion.
    m_log.during = [this](const QString&) { EXPECT_TRUE(m_manager.checkExists(u"g1"_s)); };
    ASSERT_TRUE(m_downloader.complete(m_downloader.last().id, QByteArray("audio")));
    EXPECT_EQ(m_log.take(), QStringList({u"downloadcomplete"_s}));
    EXPECT_EQ(contents(u"g1.mp4"_s), QByteArray("audio"));
}

// A today download reports its end in two steps: first todaydownloadcomplete, then the outcome of
// looking for the file, here downloadcomplete. The downloading flag is already false at the first
// step.
TEST_F(DownloadmanagerTest, ATodayDownloadReportsTodayThenTheFileCheck)
{
    m_manager.createTodayLoader(link, u"g1"_s);
    EXPECT_TRUE(m_manager.downloading());
    ASSERT_TRUE(m_downloader.complete(m_downloader.last().id, QByteArray("audio")));
    EXPECT_EQ(m_log.take(), QStringList({u"todaydownloadcomplete"_s, u"downloadcomplete"_s}));
    EXPECT_EQ(m_log.downloading, QList<bool>({false, false}));
    EXPECT_FALSE(m_manager.lasterror());
}

TEST_F(DownloadmanagerTest, ATodayDownloadWhoseFileIsMissingReportsAnError)
{
    m_manager.createTodayLoader(link, u"g1"_s);
    // The transfer ends well but leaves no file. The today event therefore still comes first, and
    // only the file check that follows turns the outcome into a storage error.
    ASSERT_TRUE(m_downloader.complete(m_downloader.last().id, std::nullopt));
    EXPECT_EQ(m_log.take(), QStringList({u"todaydownloadcomplete"_s, u"downloaderror"_s}));
    EXPECT_EQ(m_manager.lasterror(), DownloadErrorReason::Storage);
}

struct FailureCase
{
    DownloadFailureKind kind;
    DownloadErrorReason reason;
};

// Eight kinds of failure are folded into five reasons; the three that concern the connection share
// one. A failed today download sends downloaderror alone, without todaydownloadcomplete.
TEST_F(DownloadmanagerTest, AFailedTransferReportsAnErrorWithItsReason)
{
    const FailureCase cases[] = {
        {DownloadFailureKind::Network, DownloadErrorReason::Connection},
        {DownloadFailureKind::Stalled, DownloadErrorReason::Connection},
        {DownloadFailureKind::Incomplete, DownloadErrorReason::Connection},
        {DownloadFailureKind::HttpStatus, DownloadErrorReason::Server},
        {DownloadFailureKind::Refused, DownloadErrorReason::Server},
        {DownloadFailureKind::Unplayable, DownloadErrorReason::Unplayable},
        {DownloadFailureKind::UnsupportedUrl, DownloadErrorReason::Address},
        {DownloadFailureKind::WriteFailed, DownloadErrorReason::Storage},
    };
    for (const bool today : {false, true}) {
        for (const FailureCase& c : cases) {
            if (today)
                m_manager.createTodayLoader(link, u"g1"_s);
            else
                m_manager.createLoader(link, u"g1"_s);
            // This list grows with every event, so it is cleared to hold just the one entry of
            // this failure.
            m_log.downloading.clear();
            ASSERT_TRUE(m_downloader.fail(m_downloader.last().id, {c.kind, 0}));
            EXPECT_EQ(m_log.take(), QStringList({u"downloaderror"_s}));
            EXPECT_EQ(m_manager.lasterror(), c.reason);
            EXPECT_EQ(m_log.downloading, QList<bool>({false}));
        }
    }
}

// The new copy must not touch the old file until it is complete. A failure halfway then costs the
// user nothing, and the old content is still there.
TEST_F(DownloadmanagerTest, AnEarlierCopyStaysUntilTheNewOneIsComplete)
{
    writeFile(u"g1.mp4"_s, "old copy");
    m_manager.createLoader(link, u"g1"_s);
    EXPECT_TRUE(m_manager.checkExists(u"g1"_s)); // still playable while the new copy arrives
    ASSERT_TRUE(m_downloader.fail(m_downloader.last().id, {DownloadFailureKind::Network, 0}));
    EXPECT_EQ(contents(u"g1.mp4"_s), QByteArray("old copy"));
}

TEST_F(DownloadmanagerTest, AGuidThatCannotNameAFileIsRefusedAfterTheStart)
{
    // These names are empty, lead out of the directory, contain a separator or a zero character,
    // or are too long: 300 letters exceed the 255 that common file systems allow. The literal
    // suffix passes the length along, so the text after the zero is kept.
    const QString unsafe[] = {QString(), u"."_s, u".."_s, u"../escape"_s, u"a/b"_s, u"a\\b"_s,
                              u"nul\0byte"_s, QString(300, u'g')};
    for (const QString& guid : unsafe) {
        for (const bool today : {false, true}) {
            if (today)
                m_manager.createTodayLoader(link, guid);
            else
                m_manager.createLoader(link, guid);
            EXPECT_TRUE(m_log.take().isEmpty()) << "reported inside the start";
            // The error is delivered only now, so the caller has finished its start before a
            // listener runs.
            m_clock.runPending();
            EXPECT_EQ(m_log.take(), QStringList({u"downloaderror"_s})) << qPrintable(guid);
            EXPECT_EQ(m_manager.lasterror(), DownloadErrorReason::UnsafeGuid);
            EXPECT_FALSE(m_manager.downloading());
            EXPECT_FALSE(m_manager.checkExists(guid));
            EXPECT_EQ(m_manager.filePath(guid), std::nullopt);
        }
    }
    // No refused guid reached the downloader, and the directory is still empty after all of them.
    EXPECT_TRUE(m_downloader.starts().isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(DownloadmanagerTest, ANewStartEndsTheRunningTransferSilently)
{
    m_manager.createTodayLoader(link, u"first"_s);
    // Kept here because last() means the second transfer once that has started.
    const auto first = m_downloader.last().id;
    m_manager.createLoader(link, u"second"_s);
    EXPECT_EQ(m_downloader.cancelled(), QList<Downloader::DownloadId>({first}));
    // The cancelled transfer can no longer be completed, so a late end of it has no way into the
    // log.
    EXPECT_FALSE(m_downloader.complete(first));

    ASSERT_TRUE(m_downloader.complete(m_downloader.last().id, QByteArray("second")));
    EXPECT_EQ(m_log.take(), QStringList({u"downloadcomplete"_s}));
    EXPECT_EQ(m_manager.myguid(), u"second"_s);
    EXPECT_FALSE(m_manager.checkExists(u"first"_s));
}

// The refused start leaves an error due on the clock. Reported after g1 has begun, it would look
// like a failure of g1, so the newer start has to make it void.
TEST_F(DownloadmanagerTest, ARefusalIsDroppedWhenANewTransferHasStarted)
{
    m_manager.createLoader(link, u"../escape"_s);
    m_manager.createLoader(link, u"g1"_s);
    m_clock.runPending();
    EXPECT_TRUE(m_log.take().isEmpty());
    EXPECT_EQ(m_downloader.activeCount(), 1);
}

TEST_F(DownloadmanagerTest, ATransferStartedInsideTheTodayCompletionSkipsTheOldFileCheck)
{
    m_manager.createTodayLoader(link, u"g1"_s);
    m_log.during = [this](const QString& name) {
        // Starts g2 between the two steps of g1's completion. The file check for g1 must then be
        // left out, since its downloadcomplete would be taken for the end of g2, which is still
        // running.
        if (name == u"todaydownloadcomplete"_s)
            m_manager.createLoader(link, u"g2"_s);
    };
    ASSERT_TRUE(m_downloader.complete(m_downloader.last().id, QByteArray("audio")));
    EXPECT_EQ(m_log.take(), QStringList({u"todaydownloadcomplete"_s}));
    EXPECT_EQ(m_downloader.activeCount(), 1);
}

// The answer comes through the same two events that end a transfer, so listeners need no separate
// case for a plain file check.
TEST_F(DownloadmanagerTest, CheckFileReportsWhetherTheFileExists)
{
    writeFile(u"g1.mp4"_s, "audio");
    m_manager.checkFile(u"g1"_s);
    EXPECT_EQ(m_log.take(), QStringList({u"downloadcomplete"_s}));
    m_manager.checkFile(u"g2"_s);
    EXPECT_EQ(m_log.take(), QStringList({u"downloaderror"_s}));
}

TEST_F(DownloadmanagerTest, CheckDirectoryListsOnlyEpisodeFiles)
{
    // A name counts when it ends in lower-case .mp4 and has something before that. So .hidden.mp4
    // is listed as .hidden, while .mp4 alone, d.MP4 and the unfinished c.mp4.3.part are left out.
    for (const QString& name : {u"a.mp4"_s, u"b.mp4"_s, u".hidden.mp4"_s, u"CorvaneRadio.db"_s,
                                u"CorvaneRadio.db.corrupt-20251223-080000"_s, u"c.mp4.3.part"_s, u"d.MP4"_s,
                                u".mp4"_s, u"notes.txt"_s})
        writeFile(name, "x");
    // A directory whose name fits the pattern, to show that the name alone is not enough.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"e.mp4"_s));

    m_manager.checkDirectory();
    EXPECT_EQ(m_manager.guidArray(), QStringList({u".hidden"_s, u"a"_s, u"b"_s}));
    EXPECT_TRUE(m_manager.checkMatch(u"a"_s));
    EXPECT_FALSE(m_manager.checkMatch(u"c"_s));
    EXPECT_FALSE(m_manager.checkMatch(u"e"_s));
}

TEST_F(DownloadmanagerTest, DeletesOnlyTheGuidsOwnFile)
{
    writeFile(u"g1.mp4"_s, "audio");
    EXPECT_EQ(m_manager.filePath(u"g1"_s), m_storage->directory() + u"/g1.mp4"_s);
    EXPECT_EQ(m_manager.deleteFile(u"g1"_s), StorageStatus::Ok);
    EXPECT_FALSE(m_manager.checkExists(u"g1"_s));
    // Deleting again is told apart from a bad name: a missing file gives NotFound, and a guid with
    // a path in it gives InvalidName.
    EXPECT_EQ(m_manager.deleteFile(u"g1"_s), StorageStatus::NotFound);
    EXPECT_EQ(m_manager.deleteFile(u"../g1"_s), StorageStatus::InvalidName);
}

TEST(DownloadmanagerLifetime, DestroyingTheManagerEndsItsTransfer)
{
    QTemporaryDir dir;
    auto storage = QtAppStorage::open(dir.path());
    FakeDownloader downloader;
    VirtualClock clock;
    {
        // The inner scope destroys the manager while its transfer is open, and the downloader
        // outlives it so that the cancellation can be seen.
        downloadmanager manager(downloader, *storage, clock);
        manager.createLoader(link, u"g1"_s);
    }
    EXPECT_EQ(downloader.activeCount(), 0);
    EXPECT_EQ(downloader.cancelled(), QList<Downloader::DownloadId>({downloader.last().id}));
}

TEST(DownloadmanagerLifetime, ARefusalDueAfterTheManagerIsGoneDoesNothing)
{
    QTemporaryDir dir;
    auto storage = QtAppStorage::open(dir.path());
    FakeDownloader downloader;
    VirtualClock clock;
    {
        downloadmanager manager(downloader, *storage, clock);
        // Leaves an error due on the clock, which outlives the manager.
        manager.createLoader(link, u"../escape"_s);
    }
    clock.runPending(); // would touch the destroyed manager (caught by the sanitizer builds)
    EXPECT_TRUE(downloader.starts().isEmpty());
}

} // namespace
