/*
 * Opens SQLite files through QtSqlDatabase::open and checks the reported status, the connection
 * and what is left on disk. Each test has its own temporary directory, so test.db is missing until
 * the test, or open itself, puts something there. The damage tests write bad bytes to that path
 * first and then expect a usable new database beside an unchanged copy of the old file.
 */
#include "support/TestFiles.h"
#include "platform/qt/QtSqlDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SqlDatabaseTest : public ::testing::Test
{
protected:
    [[nodiscard]] QString path() const { return m_dir.filePath(u"test.db"_s); }
    // Hidden files are listed and directories are not. The sorting lets a test compare the whole
    // list, so any stray file fails it.
    [[nodiscard]] QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A sound file with enough rows to span several pages.
    void makeDatabase()
    {
        auto opened = QtSqlDatabase::open(path());
        ASSERT_EQ(opened.status, DatabaseOpenStatus::Opened);
        ASSERT_TRUE(opened.database->exec(u"CREATE TABLE t(a TEXT)"_s).ok());
        // 50 rows of 200 characters make at least 10000 bytes, more than two pages of 4096. The
        // connection ends with this method, so a caller can then rewrite the file.
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(opened.database->exec(u"INSERT INTO t(a) VALUES(?)"_s, {QString(200, u'x')}).ok());
    }

    QTemporaryDir m_dir;
};

TEST_F(SqlDatabaseTest, CreatesAMissingFileAndRunsStatementsWithBoundValues)
{
    auto opened = QtSqlDatabase::open(path());
    ASSERT_EQ(opened.status, DatabaseOpenStatus::Opened);
    ASSERT_TRUE(QFile::exists(path()));
    Database& db = *opened.database;

    ASSERT_TRUE(db.exec(u"CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT, b TEXT)"_s).ok());
    // Pasted into the statement, this text would close the string and drop the table. Bound as a
    // value it is plain data, which the SELECT must find again unchanged.
    const QString hostile = u"x'); DROP TABLE t; --"_s;
    ASSERT_TRUE(db.exec(u"INSERT INTO t(a, b) VALUES(?, ?)"_s, {hostile, QString()}).ok());

    const SqlResult rows = db.exec(u"SELECT id, a, b, b IS NULL FROM t WHERE a = ?"_s, {hostile});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rows.rows[0][1].toString(), hostile);
    // A null QString is stored as the empty text, not as NULL.
    EXPECT_EQ(rows.rows[0][2].toString(), QString());
    EXPECT_EQ(rows.rows[0][3].toInt(), 0);
}

TEST_F(SqlDatabaseTest, ReportsTypedErrors)
{
    auto opened = QtSqlDatabase::open(path());
    ASSERT_NE(opened.database, nullptr);
    Database& db = *opened.database;
    ASSERT_TRUE(db.exec(u"CREATE TABLE t(a TEXT NOT NULL)"_s).ok());

    EXPECT_EQ(db.exec(u"SELECT * FROM missing"_s).error, SqlError::Rejected);
    // An invalid QVariant is bound as NULL and breaks the NOT NULL rule, whereas a null QString
    // would be stored as empty text.
    EXPECT_EQ(db.exec(u"INSERT INTO t(a) VALUES(?)"_s, {QVariant()}).error, SqlError::Rejected);
    // Makes SQLite refuse writes on this connection, which gives a storage error without touching
    // file permissions. It stays in force, so this check comes last.
    ASSERT_TRUE(db.exec(u"PRAGMA query_only = 1"_s).ok());
    EXPECT_EQ(db.exec(u"INSERT INTO t(a) VALUES('x')"_s).error, SqlError::Storage);
}

TEST_F(SqlDatabaseTest, ConnectionsToOneFileAreIndependent)
{
    auto first = QtSqlDatabase::open(path());
    auto second = QtSqlDatabase::open(path());
    ASSERT_NE(first.database, nullptr);
    ASSERT_NE(second.database, nullptr);
    ASSERT_TRUE(first.database->exec(u"CREATE TABLE t(a TEXT)"_s).ok());
    ASSERT_TRUE(first.database->exec(u"INSERT INTO t(a) VALUES('seen')"_s).ok());
    // If both objects shared one connection, closing the first would also end the second, and the
    // SELECT below would fail.
    first.database.reset();

    const SqlResult rows = second.database->exec(u"SELECT a FROM t"_s);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), u"seen"_s);
}

struct DamageCase
{
    const char* what;
    bool keepHeader; // keep SQLite's file header and damage the pages behind it
};

class SqlDatabaseDamageTest : public SqlDatabaseTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(SqlDatabaseDamageTest, MovesADamagedFileAsideAndStartsAFreshOne)
{
    makeDatabase();
    QByteArray damaged = contents(path());
    ASSERT_GT(damaged.size(), 8192);
    // With keepHeader the complete first page survives, so the file still looks like a database
    // and the damage shows only in later pages.
    const qsizetype from = GetParam().keepHeader ? 4096 : 0; // the default page size
    // A fixed pattern that can be compared later: it runs 3, 10, 17 and wraps from 255 at i = 36
    // to 6 at i = 37.
    for (qsizetype i = from; i < damaged.size(); ++i)
        damaged[i] = char((i * 7 + 3) % 256);
    writeFile(path(), damaged);

    auto opened = QtSqlDatabase::open(path());
    ASSERT_EQ(opened.status, DatabaseOpenStatus::ReplacedCorrupt);
    ASSERT_NE(opened.database, nullptr);
    EXPECT_TRUE(opened.setAsidePath.startsWith(path() + u".corrupt-"_s)) << qPrintable(opened.setAsidePath);
    EXPECT_EQ(contents(opened.setAsidePath), damaged);
    EXPECT_EQ(files(), QStringList({u"test.db"_s, QFileInfo(opened.setAsidePath).fileName()}));
    // The new file is empty and usable.
    EXPECT_TRUE(opened.database->exec(u"SELECT name FROM sqlite_master"_s).rows.isEmpty());
    EXPECT_TRUE(opened.database->exec(u"CREATE TABLE t(a TEXT)"_s).ok());
}

// Named by position because "damaged pages" has a space, which gtest does not allow in a name;
// reordering the values would swap the names.
INSTANTIATE_TEST_SUITE_P(Damage, SqlDatabaseDamageTest,
                         ::testing::Values(DamageCase{"garbage", false}, DamageCase{"damaged pages", true}),
                         [](const auto& info) { return info.index == 0 ? "Garbage" : "DamagedPages"; });

TEST_F(SqlDatabaseTest, KeepsEveryCorruptCopy)
{
    QStringList asides;
    for (const char* garbage : {"first garbage", "second garbage"}) {
        // In the second round this overwrites the fresh database that the first round left at the
        // same path.
        writeFile(path(), QByteArray(garbage).repeated(400));
        auto opened = QtSqlDatabase::open(path());
        ASSERT_EQ(opened.status, DatabaseOpenStatus::ReplacedCorrupt);
        asides << opened.setAsidePath;
    }
    ASSERT_NE(asides[0], asides[1]);
    EXPECT_EQ(contents(asides[0]), QByteArray("first garbage").repeated(400));
    EXPECT_EQ(contents(asides[1]), QByteArray("second garbage").repeated(400));
}

TEST_F(SqlDatabaseTest, APathThatCannotBeAFileFailsAndIsLeftAlone)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"test.db"_s));
    const auto opened = QtSqlDatabase::open(path());
    EXPECT_EQ(opened.status, DatabaseOpenStatus::Failed);
    EXPECT_EQ(opened.database, nullptr);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // The directory itself is not counted, so an empty list means that the failed open left no
    // file beside it.
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
