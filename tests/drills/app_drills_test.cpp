// The real app as a process, against the demo publisher, offscreen, while its
// machine misbehaves: killed mid-download or mid-save, a damaged or read-only
// database, a read-only or full storage folder, enclosures of other schemes.
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/datamanager.h"
#include "support/DemoPublisher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the built app as a child process and judges it from outside, by how it ends, which files
// its storage folder holds and what the publisher was asked for. The fixture gives each test its
// own publisher and folder; a test writes the setting into the database first, then starts the
// app, and reads the database again once no other process uses it. One test forks a saver instead
// of the app, so that the kill lands among database writes. Faults in the file system come from
// mounts or file modes, which have to be in place before the app starts.
const QString kDatabase = QStringLiteral("CorvaneRadio.db");
// A hang, not a speed goal.
constexpr int kMostWaitMs = 20000;

// Read-only places and small volumes: a mount for root (whom file modes do not
// stop), file modes for anyone else. Undone when it goes.
class Scratch
{
public:
    ~Scratch()
    {
        // Later mounts come off first, since one may lie on top of another. MNT_DETACH lets the
        // unmount succeed even while something still has a file open there.
        for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
            ::umount2(it->constData(), MNT_DETACH);
    }

    static bool isRoot() { return ::geteuid() == 0; }

    [[nodiscard]] bool makeReadOnly(const QString& path)
    {
        // A folder keeps its execute bits (0555), without which the files in it could not be
        // opened even for reading.
        if (!isRoot())
            return ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0555 : 0444) == 0;
        const QByteArray where = QFile::encodeName(path);
        // Binding the path onto itself makes it a mount point of its own, so it can become
        // read-only without touching the rest of the file system. This works for a single file as
        // well as for a folder.
        if (::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        // Recorded before the second call, so that the destructor also takes off a bind whose
        // remount failed.
        m_mounts.push_back(where);
        // Linux ignores MS_RDONLY when a bind is first made, so it takes this remount to set it.
        return ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    // A volume of `bytes` at `path`; root only.
    [[nodiscard]] bool smallVolume(const QString& path, qint64 bytes)
    {
        const QByteArray where = QFile::encodeName(path);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        // Root is checked first, so no mount is tried without it. 64 MiB, for example, is passed
        // as "size=67108864".
        if (!isRoot() || ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) != 0)
            return false;
        m_mounts.push_back(where);
        return true;
    }

private:
    std::vector<QByteArray> m_mounts;
};

class AppDrillTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_publisher.isRunning()); }

    [[nodiscard]] QString storagePath() const { return m_storage.path(); }
    // Hidden is needed because part files start with a dot, and a listing without it would miss
    // them even when the pattern matches.
    [[nodiscard]] QStringList files(const QString& pattern = QStringLiteral("*")) const
    {
        return QDir(storagePath()).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Opens and closes its own connection, so the value is on disk before an app starts. Call it
    // before the folder turns read-only and after a volume is mounted over it, as the mount hides
    // what was there.
    void setAutoDownload(const QString& value) const
    {
        auto storage = QtAppStorage::open(storagePath());
        ASSERT_TRUE(storage);
        datamanager settings(*storage, &QtSqlDatabase::open);
        settings.autodownload = value;
        settings.updateSettings();
    }
    // Opens the database afresh, so it tells what is stored, not what some process holds in
    // memory.
    [[nodiscard]] QString autoDownload() const
    {
        auto storage = QtAppStorage::open(storagePath());
        datamanager settings(*storage, &QtSqlDatabase::open);
        return settings.getAutoDownloadSetting();
    }

    void start(QProcess& app, const QString& feedBase, const QStringList& extra = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The extra arguments come last. The member server is the fixture's publisher even when a
        // test passes another feed server.
        app.start(QStringLiteral(CORVANE_BINARY_DIR "/src/corvane-radio"),
                  QStringList{QStringLiteral("--storage"), storagePath(), QStringLiteral("--feed-server"), feedBase,
                              QStringLiteral("--member-server"), m_publisher.memberBase()}
                      + extra);
        ASSERT_TRUE(app.waitForStarted());
    }

    // Runs the app until it quits by itself and expects a clean end.
    void runBriefly(const QString& feedBase, int quitAfterMs = 3000) const
    {
        QProcess app;
        // With the default 3000 ms, the wait below leaves the app about 17 s to start and shut
        // down before it counts as hung.
        start(app, feedBase, {QStringLiteral("--quit-after"), QString::number(quitAfterMs)});
        ASSERT_TRUE(app.waitForFinished(kMostWaitMs)) << "the app does not hang";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "the app does not crash";
        EXPECT_EQ(app.exitCode(), 0);
    }

    // Ends the app as the desktop does.
    static void terminate(QProcess& app)
    {
        ::kill(pid_t(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(kMostWaitMs));
        // A process that a signal ends is reported as CrashExit, so a normal exit shows that the
        // app handled SIGTERM itself.
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
    }

    // A slow publisher: the automatic download of today's episode runs for a while.
    DemoPublisher m_publisher{{QStringLiteral("--rate"), QStringLiteral("20000")}};
    QTemporaryDir m_storage;
};

TEST_F(AppDrillTest, KilledDuringADownloadItsNextStartClearsThePartAndTheDatabaseIsWhole)
{
    setAutoDownload(QStringLiteral("yes"));
    QProcess app;
    start(app, m_publisher.feedBase());
    // A part file is the sign that the transfer is under way; a kill before that would leave
    // nothing to clear.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !files(QStringLiteral("*.part")).isEmpty(); }, kMostWaitMs));
    ::kill(pid_t(app.processId()), SIGKILL);
    ASSERT_TRUE(app.waitForFinished(kMostWaitMs));
    const QStringList leftovers = files(QStringLiteral("*.part"));
    EXPECT_FALSE(leftovers.isEmpty()) << "a killed app leaves its part file";
    EXPECT_TRUE(files(QStringLiteral("*.mp4")).isEmpty()) << "no episode took its final name";

    // The next start, with no publisher to download from.
    runBriefly(QStringLiteral("http://127.0.0.1:1"));
    // Automatic download is still on, but without a publisher no new part can appear, so an empty
    // list means the old one was removed.
    EXPECT_TRUE(files(QStringLiteral("*.part")).isEmpty()) << "the leftovers went at the start";
    EXPECT_EQ(autoDownload(), QStringLiteral("yes")) << "the database is whole";
    EXPECT_TRUE(files(QStringLiteral("*.corrupt-*")).isEmpty());
}

TEST_F(AppDrillTest, KilledDuringSettingsSavesTheDatabaseOpensWithOneOfTheSavedValues)
{
    setAutoDownload(QStringLiteral("no"));
    // The fixed seed repeats the same delays on each run, though where in a save the kill lands
    // still varies.
    std::mt19937 random(23);
    std::uniform_int_distribution<int> delayMs(5, 120);
    for (int round = 0; round < 12; ++round) {
        // The child holds a copy of the fixture, including the temporary folder's owner. It has to
        // end by SIGKILL, which runs no destructors; a normal exit could delete the folder under
        // the parent.
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // Saves for ever, flipping the value, until it is killed.
            auto storage = QtAppStorage::open(storagePath());
            datamanager settings(*storage, &QtSqlDatabase::open);
            for (bool on = false;; on = !on) {
                settings.autodownload = on ? QStringLiteral("yes") : QStringLiteral("no");
                settings.updateSettings();
            }
        }
        ::usleep(useconds_t(delayMs(random)) * 1000);
        ::kill(saver, SIGKILL);
        int status = 0;
        // Waiting reaps the child, so it is gone before the parent opens the same database.
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status));
        // A kill that comes before the round's first save leaves the earlier value, which is also
        // "yes" or "no", so each delay gives a valid outcome.
        const QString value = autoDownload();
        EXPECT_TRUE(value == u"yes" || value == u"no") << "round " << round << ": " << value.toStdString();
    }
    EXPECT_TRUE(files(QStringLiteral("*.corrupt-*")).isEmpty()) << "never damaged";
}

TEST_F(AppDrillTest, ADamagedDatabaseIsSetAsideAndTheAppStarts)
{
    // The episodes of the set-aside database: one the publisher knows (on its
    // pinned day), one it does not.
    DemoPublisher publisher({QStringLiteral("--today"), QStringLiteral("2026-12-23")});
    ASSERT_TRUE(publisher.isRunning());
    const QString known = QStringLiteral("DBD-20261223");
    const QString unknown = QStringLiteral("DBD-19991231");
    const QByteArray audio = contents(QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + DemoPublisher::clip(TestClip{})));
    ASSERT_FALSE(audio.isEmpty());
    for (const QString& guid : {known, unknown})
        writeFile(QDir(storagePath()).filePath(guid + QStringLiteral(".mp4")), audio);

    // 8192 equal bytes hold neither a valid header nor tables, so the file exists but cannot be
    // read as a database.
    writeFile(QDir(storagePath()).filePath(kDatabase), QByteArray(8192, '\x5a'));
    // Twice the default run, since the app also has to list both episodes before it quits.
    runBriefly(publisher.feedBase(), 6000);
    EXPECT_EQ(files(QStringLiteral("*.corrupt-*")).size(), 1) << "the damaged copy is kept";
    EXPECT_EQ(autoDownload(), QStringLiteral("no")) << "a fresh database with the defaults";

    // Both files are listed again, and kept.
    auto storage = QtAppStorage::open(storagePath());
    datamanager db(*storage, &QtSqlDatabase::open);
    QMap<QString, BookmarkEntry> rows;
    for (const BookmarkEntry& row : db.getbookmarkCollection())
        rows.insert(row.guid, row);
    // Stops the test here because operator[] on a QMap inserts an empty entry for a missing key,
    // and the checks below would then compare blanks.
    ASSERT_TRUE(rows.contains(known) && rows.contains(unknown)) << rows.keys().join(u' ').toStdString();
    EXPECT_NE(rows[known].title, known) << "the lookup's own title";
    EXPECT_FALSE(rows[known].title.isEmpty());
    EXPECT_FALSE(rows[known].link.isEmpty());
    EXPECT_EQ(rows[unknown].title, unknown) << "the GUID stands for the title";
    EXPECT_EQ(rows[unknown].durationFormatted, QStringLiteral("00:10")) << "the file's own length";
    EXPECT_EQ(files(QStringLiteral("*.mp4")).size(), 2) << "nothing deleted";
}

TEST_F(AppDrillTest, AReadOnlyDatabaseOrStorageFolderLeavesThemAsTheyWere)
{
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only database");
        QTemporaryDir dir;
        // Each round gets a fresh folder, and the previous one is deleted with `dir` at the end of
        // the round. By then its mount is gone, because the Scratch of its own round ended first.
        m_storage.swap(dir);
        setAutoDownload(QStringLiteral("yes"));
        const QByteArray before = contents(QDir(storagePath()).filePath(kDatabase));
        const QStringList listed = files();
        Scratch scratch;
        ASSERT_TRUE(scratch.makeReadOnly(wholeFolder ? storagePath() : QDir(storagePath()).filePath(kDatabase)));
        runBriefly(m_publisher.feedBase());
        EXPECT_EQ(contents(QDir(storagePath()).filePath(kDatabase)), before);
        // With only the database read-only, the app may still write other files to the folder, so
        // the listing is compared just for the read-only folder.
        if (wholeFolder) {
            EXPECT_EQ(files(), listed) << "nothing written, nothing removed";
        }
    }
}

TEST_F(AppDrillTest, AVolumeThatFillsDuringADownloadFailsItAndLeavesNoPart)
{
    if (!Scratch::isRoot())
        GTEST_SKIP() << "a small volume needs root";
    // Declared before the process, so it is destroyed after it, and before the fixture removes the
    // folder underneath.
    Scratch scratch;
    // Room for the 60 MiB a download keeps free and a little more, until the filler takes it.
    ASSERT_TRUE(scratch.smallVolume(storagePath(), 64LL << 20));
    setAutoDownload(QStringLiteral("yes"));
    QProcess app;
    start(app, m_publisher.feedBase());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !files(QStringLiteral("*.part")).isEmpty(); }, kMostWaitMs));
    {
        QFile filler(QDir(storagePath()).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, '\0');
        // flush() pushes each 64 KiB block out of QFile's buffer, so a full volume shows at once.
        // At most 1024 blocks fit into 64 MiB, so the loop ends.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return files(QStringLiteral("*.part")).isEmpty(); }, kMostWaitMs))
        << "the failed download removes its part";
    EXPECT_EQ(app.state(), QProcess::Running) << "the app lives on";
    EXPECT_TRUE(files(QStringLiteral("*.mp4")).isEmpty());
    QFile::remove(QDir(storagePath()).filePath(QStringLiteral("filler")));
    terminate(app);
}

class EnclosureSchemeTest : public AppDrillTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(EnclosureSchemeTest, IsNeverFetchedNorStored)
{
    setAutoDownload(QStringLiteral("yes"));
    const QString link = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(GetParam())));
    QProcess app;
    start(app, m_publisher.feedBase() + QStringLiteral("/fault/link:") + link);
    const auto requested = [this](const char* path) {
        return !m_publisher.requestLog().filter(QString::fromLatin1(path)).isEmpty();
    };
    // Without this wait the checks below would also pass for an app that had not yet asked for the
    // feed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested("/RSS/radio/podcast/today"); }, kMostWaitMs));
    QTest::qWait(2000); // time for a download to start, if one would
    EXPECT_EQ(app.state(), QProcess::Running);
    // The log can only show requests to the publisher, such as one for the relative link. A copied
    // local file or decoded data would show in the folder instead, so both are checked.
    EXPECT_FALSE(requested("/audio/"));
    EXPECT_TRUE(files(QStringLiteral("*.mp4")).isEmpty() && files(QStringLiteral("*.part")).isEmpty())
        << "nothing fetched, nothing stored";
    terminate(app);
}

// Test names allow no slashes or colons, so the cases are named by index, 0 to 3, instead of by
// link.
INSTANTIATE_TEST_SUITE_P(Schemes, EnclosureSchemeTest,
                         ::testing::Values("file:///etc/hostname", "data:audio/mp4;base64,AAAAGGZ0eXBNNEEg",
                                           "ftp://127.0.0.1/episode.mp4", "/audio/relative.mp4"),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
