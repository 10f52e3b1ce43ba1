/*
 * Checks how file names are vetted and how storage writes, lists, removes and locks files. The two
 * name functions are tested alone as tables of accepted and refused names. QtAppStorage then runs
 * on a real temporary directory, with a process file size limit to make a write fail half-way, and
 * with leftover and lock files placed by hand. The last test covers the in-memory fake that other
 * tests can script. POSIX signals and resource limits are used, so these tests need a Unix-like
 * system.
 */
#include "platform/doubles/FakeAppStorage.h"
#include "platform/qt/QtAppStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace {

struct GuidCase
{
    const char* what;
    QString guid;
    // No value means that the guid is refused.
    std::optional<QString> fileName;
};

// Reads the literal as UTF-8, for the names that hold letters outside ASCII.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(EpisodeFileName, MapsOnlyGuidsThatStayInsideTheDirectory)
{
    const QString longest(251, u'g');           // 251 + ".mp4" = 255 bytes
    const QString wideLongest(125, QChar(0xE9)); // 125 x 2 bytes + ".mp4" = 254 bytes
    // The limit is 255 bytes of UTF-8 with the extension, not 255 characters: 126 two-byte letters
    // are 252 bytes, and ".mp4" makes 256, one too many. A lone surrogate is refused since it has
    // no valid UTF-8 form.
    const GuidCase cases[] = {
        {"plain", QStringLiteral("8f2b-41c0-2025-12-23"), QStringLiteral("8f2b-41c0-2025-12-23.mp4")},
        {"url-like without slashes", QStringLiteral("urn:uuid:1234"), QStringLiteral("urn:uuid:1234.mp4")},
        {"leading dot", QStringLiteral(".hidden"), QStringLiteral(".hidden.mp4")},
        {"unicode", utf8("épisode-日本"), utf8("épisode-日本.mp4")},
        {"255 bytes", longest, longest + QStringLiteral(".mp4")},
        {"254 bytes of two-byte letters", wideLongest, wideLongest + QStringLiteral(".mp4")},
        {"empty", QString(), std::nullopt},
        {"dot", QStringLiteral("."), std::nullopt},
        {"dot dot", QStringLiteral(".."), std::nullopt},
        {"parent path", QStringLiteral("../x"), std::nullopt},
        {"subdirectory", QStringLiteral("a/b"), std::nullopt},
        {"absolute", QStringLiteral("/etc/passwd"), std::nullopt},
        {"backslash", QStringLiteral("a\\b"), std::nullopt},
        {"NUL", QStringLiteral("abc") + QChar(0) + QStringLiteral("def"), std::nullopt},
        {"256 bytes", QString(252, u'g'), std::nullopt},
        {"256 bytes of two-byte letters", QString(126, QChar(0xE9)), std::nullopt},
        {"lone surrogate", QStringLiteral("ab") + QChar(0xD800), std::nullopt},
    };
    for (const GuidCase& c : cases)
        EXPECT_EQ(episodeFileName(c.guid), c.fileName) << c.what;
}

TEST(CheckedFileName, RefusesWhatWouldNameAnotherPlace)
{
    EXPECT_EQ(checkedFileName(QStringLiteral("CorvaneRadio.db")), QStringLiteral("CorvaneRadio.db"));
    // The name is taken whole here, with no extension added, so the 256 letters are already one
    // byte over.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../CorvaneRadio.db"),
             QStringLiteral("a/"), QStringLiteral("a\\..\\b"), QString(256, u'n')})
        EXPECT_EQ(checkedFileName(name), std::nullopt) << name.toStdString();
}

class QtAppStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // None of the three nested directories exists yet, so open() has to create the whole path.
        m_storage = QtAppStorage::open(m_temp.filePath(QStringLiteral("not/yet/there")));
        ASSERT_TRUE(m_storage);
    }
    [[nodiscard]] QByteArray contentOf(const QString& name) const
    {
        QFile file(m_storage->directory() + u'/' + name);
        // A file that cannot be opened reads as empty too, so an empty result does not prove that
        // the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before m_storage and so destroyed after it: the storage lets go of its files before
    // the temporary directory is removed.
    QTemporaryDir m_temp;
    std::unique_ptr<QtAppStorage> m_storage;
};

TEST_F(QtAppStorageTest, CreatesTheDirectoryAndReportsItsFreeSpace)
{
    EXPECT_TRUE(QFileInfo(m_storage->directory()).isDir());
    EXPECT_TRUE(QFileInfo(m_storage->directory()).isAbsolute());
    const auto free = m_storage->freeBytes();
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
}

TEST_F(QtAppStorageTest, RefusesADirectoryThatCannotBeMade)
{
    // A regular file stands where the parent directory would have to be, so no directory can be
    // made beneath it.
    QFile blocker(m_temp.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(QtAppStorage::open(blocker.fileName() + QStringLiteral("/storage")), nullptr);
}

TEST_F(QtAppStorageTest, LeftoversOfAKilledRunGoAtStartAndNothingElse)
{
    // Process ids above the kernel's largest never run; this process does.
    const QString live = QString::number(QCoreApplication::applicationPid());
    // A .part file goes when its name carries a dead process id or none that can be read as one,
    // as in ".write-abc.part".
    const QStringList parts{QStringLiteral("DBD-1.mp4.3.part"), QStringLiteral(".download-999999999-7.part"),
                            QStringLiteral(".write-999999999-abc.part"), QStringLiteral(".write-abc.part")};
    // "notes.partial" only resembles a leftover, and the last two belong to this running process,
    // whose transfers may still be under way.
    const QStringList kept{QStringLiteral("CorvaneRadio.db"), QStringLiteral("DBD-1.mp4"), QStringLiteral("notes.partial"),
                           QStringLiteral(".download-") + live + QStringLiteral("-3.part"),
                           QStringLiteral(".write-") + live + QStringLiteral("-xyz.part")};
    for (const QString& name : parts + kept)
        ASSERT_EQ(m_storage->write(name, "x"), StorageStatus::Ok);
    m_storage->removeLeftovers();
    // Lists the directory itself, not through the storage. Hidden is needed because several of the
    // names start with a dot.
    QStringList left = QDir(m_storage->directory()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(QtAppStorageTest, OneProcessHoldsTheFolderAndALockOfAnEndedOneIsTakenOver)
{
    const qint64 self = QCoreApplication::applicationPid();
    ASSERT_TRUE(m_storage->claim().ours);
    EXPECT_TRUE(m_storage->claim().ours) << "claiming again keeps it";
    // A second storage on the same folder within one process: the claim belongs to the object, so
    // it is refused although the process id is the same.
    auto second = QtAppStorage::open(m_storage->directory());
    const QtAppStorage::Claim refused = second->claim();
    EXPECT_FALSE(refused.ours);
    EXPECT_EQ(refused.holderPid, self);

    m_storage.reset(); // the holder ends
    EXPECT_TRUE(second->claim().ours);
    // Gives up the lock so that the file written next stands for one without a live holder.
    second.reset();

    // A lock file left by a process that no longer runs, as after a kill -9.
    const QString directory = m_temp.filePath(QStringLiteral("not/yet/there"));
    {
        QFile stale(directory + QStringLiteral("/.lock"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Process id, program name and host name, one to a line. The host has to be this machine,
        // since whether a process still runs can only be told on its own host.
        stale.write("999999999\ncorvane-radio\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    auto third = QtAppStorage::open(directory);
    EXPECT_TRUE(third->claim().ours);
}

TEST_F(QtAppStorageTest, WritesReplacesListsAndRemovesFiles)
{
    // 3145745 bytes; the odd 17 at the end would be missing if the last, shorter piece were
    // dropped.
    const QByteArray audio(3 * 1024 * 1024 + 17, 'a'); // more than one write chunk
    ASSERT_EQ(m_storage->write(QStringLiteral("g1.mp4"), audio), StorageStatus::Ok);
    ASSERT_EQ(m_storage->write(QStringLiteral(".hidden.mp4"), "h"), StorageStatus::Ok);
    ASSERT_EQ(m_storage->write(QStringLiteral("CorvaneRadio.db"), ""), StorageStatus::Ok);
    // A directory with a file's name, to show that fileNames() and exists() pass over directories.
    QDir(m_storage->directory()).mkdir(QStringLiteral("sub.mp4"));

    EXPECT_EQ(contentOf(QStringLiteral("g1.mp4")), audio);
    // Only regular files, with no leftover of the writes.
    EXPECT_EQ(m_storage->fileNames(), (QStringList{QStringLiteral(".hidden.mp4"), QStringLiteral("CorvaneRadio.db"), QStringLiteral("g1.mp4")}));
    EXPECT_TRUE(m_storage->exists(QStringLiteral("g1.mp4")));
    EXPECT_FALSE(m_storage->exists(QStringLiteral("sub.mp4")));

    // Shorter than the old content, so an overwrite in place without truncation would leave the
    // old tail behind.
    ASSERT_EQ(m_storage->write(QStringLiteral("g1.mp4"), "shorter"), StorageStatus::Ok);
    EXPECT_EQ(contentOf(QStringLiteral("g1.mp4")), "shorter");

    EXPECT_EQ(m_storage->remove(QStringLiteral("g1.mp4")), StorageStatus::Ok);
    EXPECT_FALSE(m_storage->exists(QStringLiteral("g1.mp4")));
    EXPECT_EQ(m_storage->remove(QStringLiteral("g1.mp4")), StorageStatus::NotFound);
}

TEST_F(QtAppStorageTest, RefusedNamesTouchNothingOutside)
{
    // The storage directory is not/yet/there, so "../outside.mp4" would lead to exactly this file.
    // It has to exist, or the false from exists() below would prove nothing.
    QFile outside(m_temp.filePath(QStringLiteral("not/yet/outside.mp4")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    EXPECT_EQ(m_storage->write(QStringLiteral("../outside.mp4"), "x"), StorageStatus::InvalidName);
    EXPECT_FALSE(m_storage->exists(QStringLiteral("../outside.mp4")));
    EXPECT_EQ(m_storage->remove(QStringLiteral("../outside.mp4")), StorageStatus::InvalidName);
    EXPECT_EQ(m_storage->filePath(QStringLiteral("../outside.mp4")), std::nullopt);
    EXPECT_TRUE(outside.exists());
    // Still empty; the refused write would have left one byte.
    EXPECT_EQ(outside.size(), 0);
    EXPECT_EQ(m_storage->filePath(QStringLiteral("g.mp4")), m_storage->directory() + QStringLiteral("/g.mp4"));
}

// A file size limit stands in for a full disk: the write stops part-way.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so keep the object's scope small: other files written
    // meanwhile are limited too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write call fail with an error
        // instead, so this has to come before the limit is set.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Lowers only the soft limit. The hard one stays, which is what lets an unprivileged
        // process raise the soft limit again in the destructor.
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        // Lifts the limit before the old handler returns, so that no write in between can meet the
        // limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    [[nodiscard]] bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};

TEST_F(QtAppStorageTest, WriteThatDoesNotLandInFullFailsAndKeepsTheOldFile)
{
    ASSERT_EQ(m_storage->write(QStringLiteral("g.mp4"), "old content"), StorageStatus::Ok);
    {
        // 1 MiB against a write of 3 MiB, so the write stops part-way. The block ends before the
        // checks below, which read without the limit.
        const FileSizeLimit limit(1024 * 1024);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(m_storage->write(QStringLiteral("g.mp4"), QByteArray(3 * 1024 * 1024, 'n')), StorageStatus::IoError);
    }
    EXPECT_EQ(contentOf(QStringLiteral("g.mp4")), "old content");
    // The partly written data has left no file of its own either.
    EXPECT_EQ(m_storage->fileNames(), QStringList{QStringLiteral("g.mp4")});
}

TEST_F(QtAppStorageTest, WriteIntoAVanishedDirectoryFailsAndLeavesNoFile)
{
    // Removed after open() had made it; a later write has to report the loss and not create the
    // directory again.
    ASSERT_TRUE(QDir(m_storage->directory()).removeRecursively());
    EXPECT_EQ(m_storage->write(QStringLiteral("g.mp4"), "x"), StorageStatus::IoError);
    EXPECT_FALSE(QFileInfo::exists(m_storage->directory()));
}

TEST(FakeAppStorage, ScriptsFreeSpaceAndWriteFailures)
{
    FakeAppStorage storage;
    storage.setFreeBytes(60 * 1024 * 1024);
    EXPECT_EQ(storage.freeBytes(), 60 * 1024 * 1024);
    EXPECT_EQ(storage.write(QStringLiteral("a/b.mp4"), "x"), StorageStatus::InvalidName);
    EXPECT_EQ(storage.write(QStringLiteral("b.mp4"), "x"), StorageStatus::Ok);
    // Affects writes only: the failed c.mp4 is not listed, b.mp4 stays, and remove() still works.
    storage.setWritesFail(true);
    EXPECT_EQ(storage.write(QStringLiteral("c.mp4"), "y"), StorageStatus::IoError);
    EXPECT_EQ(storage.fileNames(), QStringList{QStringLiteral("b.mp4")});
    EXPECT_EQ(storage.remove(QStringLiteral("b.mp4")), StorageStatus::Ok);
    EXPECT_FALSE(storage.exists(QStringLiteral("b.mp4")));
}

} // namespace
