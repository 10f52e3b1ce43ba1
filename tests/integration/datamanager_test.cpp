/*
 * Integration tests that run datamanager against a real SQLite file in a temporary directory, not
 * a mock. Each test starts with a freshly created database, drives the object, and checks three
 * views of the result: the object's own fields and lists, the events gathered by an EventLog, and
 * the file as read through a second connection. Reopening replaces the object but keeps the
 * directory and the log, which is how persistence is tested. Events are expected before the call
 * that raises them returns, so no event loop is run.
 */
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/datamanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Records the events of a datamanager in order; `during` runs inside one of them.
struct EventLog
{
    QStringList seen;
    // Called by note() after the name is recorded, so events raised from inside it land after the
    // one that triggered it. Empty means record only.
    std::function<void(const QString&)> during;

    void settingsRead() { note(u"settingsRead"_s); }
    void bookmarksRead() { note(u"bookmarksRead"_s); }
    void bookmarkadded() { note(u"bookmarkadded"_s); }
    void podcastdeleted() { note(u"podcastdeleted"_s); }
    void guidsRead() { note(u"guidsRead"_s); }

    // Listeners belong to one datamanager object, so each newly opened one has to be registered
    // again.
    void listenTo(datamanager& db)
    {
        db.addEventListener(u"settingsRead"_s, this, &EventLog::settingsRead);
        db.addEventListener(u"bookmarksRead"_s, this, &EventLog::bookmarksRead);
        db.addEventListener(u"bookmarkadded"_s, this, &EventLog::bookmarkadded);
        db.addEventListener(u"podcastdeleted"_s, this, &EventLog::podcastdeleted);
        db.addEventListener(u"guidsRead"_s, this, &EventLog::guidsRead);
    }
    // The events since the last take.
    QStringList take() { return std::exchange(seen, {}); }

private:
    void note(const QString& name)
    {
        seen << name;
        if (during)
            during(name);
    }
};

// Builds a complete bookmark whose values agree with each other: 1805 seconds is 30:05, and the
// chapter starts 0, 300 and 900 match 00:00, 05:00 and 15:00. Chapter lists are joined with "~".
// The guid also goes into the link and image, so rows with different guids differ in those too.
BookmarkRow row(const QString& guid, const QString& title = u"Title"_s)
{
    return {guid,
            title,
            u"Daybreak Dispatch"_s,
            u"About the day"_s,
            u"1805"_s,
            u"Tue, 23 Dec 2025 06:00:00 GMT"_s,
            u"December 23, 2025"_s,
            u"http://127.0.0.1:8390/audio/"_s + guid + u".mp4"_s,
            u"30:05"_s,
            u"December 23, 2025"_s,
            u"0~300~900"_s,
            u"00:00~05:00~15:00"_s,
            u"Opening~News~Weather"_s,
            u"First~Second~Third"_s,
            u"http://127.0.0.1:8390/img/"_s + guid + u".jpg"_s};
}

BookmarkEntry entry(qint64 id, const BookmarkRow& stored)
{
    BookmarkEntry result;
    // Assigning through the base reference copies just the BookmarkRow part; the id is not in it
    // and is set separately.
    static_cast<BookmarkRow&>(result) = stored;
    result.id = id;
    return result;
}

class DatamanagerTest : public ::testing::Test
{
protected:
    DatamanagerTest() { open(); }

    // Acts as an app restart on the same file. The log is attached after construction, so whatever
    // the constructor raises is not recorded, and entries already in the log stay there.
    void open()
    {
        // Destroys the old object before the new one is built. Assignment alone would construct
        // the new one first, and both would exist on the same file for a moment.
        m_db.reset();
        m_db = std::make_unique<datamanager>(*m_storage, &QtSqlDatabase::open);
        m_log.listenTo(*m_db);
    }
    [[nodiscard]] QString dbPath() const { return m_dir.filePath(u"CorvaneRadio.db"_s); }
    // The file as another connection sees it.
    [[nodiscard]] QList<QVariantList> query(const QString& statement) const
    {
        auto other = QtSqlDatabase::open(dbPath());
        // A failed open gives an empty list, the same as a statement without rows.
        return other.database ? other.database->exec(statement).rows : QList<QVariantList>();
    }
    // Changes the file behind the datamanager's back, creating it if it is absent. The ASSERT
    // macros need a void function and leave just this helper, so the calling test carries on after
    // a failure here.
    void seed(const QStringList& statements) const
    {
        auto other = QtSqlDatabase::open(dbPath());
        ASSERT_NE(other.database, nullptr);
        for (const QString& statement : statements)
            ASSERT_TRUE(other.database->exec(statement).ok()) << qPrintable(statement);
    }
    // Reads the object's fields, not the table. The order must match that of `defaults`.
    [[nodiscard]] QStringList settings() const
    {
        return {m_db->refreshrate, m_db->autodownload, m_db->deleteplayed, m_db->enablespeed};
    }

    // The declaration order matters: the storage is opened on this directory's path and the
    // datamanager is given the storage by reference. Destruction runs in reverse, so the
    // datamanager goes before the storage, and the directory is removed last.
    QTemporaryDir m_dir;
    std::unique_ptr<QtAppStorage> m_storage = QtAppStorage::open(m_dir.path());
    std::unique_ptr<datamanager> m_db;
    EventLog m_log;
};

const QStringList defaults = {u"daily"_s, u"no"_s, u"yes"_s, u"no"_s};

TEST_F(DatamanagerTest, FirstRunCreatesTheFileWithTheStoredFormatAndDefaults)
{
    EXPECT_EQ(m_db->openStatus(), DatabaseOpenStatus::Opened);
    EXPECT_EQ(settings(), defaults);
    EXPECT_GT(m_db->settingsid(), 0);

    const auto columns = [this](const QString& table) {
        QStringList names;
        // In a table_info row, index 1 is the column name and index 2 its declared type, giving
        // strings such as "id INTEGER".
        for (const QVariantList& column : query(u"PRAGMA table_info(%1)"_s.arg(table)))
            names << column[1].toString() + u' ' + column[2].toString();
        return names;
    };
    EXPECT_EQ(columns(u"radiobookmarks"_s).join(u", "_s),
              u"id INTEGER, guid TEXT, title TEXT, maintitle TEXT, description TEXT, duration TEXT, pubDate TEXT, "
              "pubDateFormatted TEXT, link TEXT, durationFormatted TEXT, creationDate TEXT, chapterStartString TEXT, "
              "chapterStartFormattedString TEXT, chapterTitleString TEXT, chapterDescriptionString TEXT, image TEXT"_s);
    EXPECT_EQ(columns(u"radiosettings"_s).join(u", "_s),
              u"id INTEGER, refreshrate TEXT, autodownload TEXT, deleteplayed TEXT, enablespeed TEXT"_s);
    EXPECT_EQ(query(u"SELECT refreshrate, autodownload, deleteplayed, enablespeed FROM radiosettings"_s),
              QList<QVariantList>({{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s}}));
    // AUTOINCREMENT keeps ids from ever being reused.
    EXPECT_FALSE(query(u"SELECT name FROM sqlite_sequence"_s).isEmpty());
}

TEST_F(DatamanagerTest, ReadsAreReportedInsideTheCall)
{
    m_db->readSettings();
    EXPECT_EQ(m_log.take(), QStringList({u"settingsRead"_s}));
    // With no bookmarks stored, bookmarksRead is still raised, but guidsRead is not.
    m_db->getBookmarks();
    EXPECT_EQ(m_log.take(), QStringList({u"bookmarksRead"_s}));
    EXPECT_FALSE(m_db->getBookmarksPresent());
    EXPECT_TRUE(m_db->getbookmarkCollection().isEmpty());
    m_db->getGUIDs(); // nothing stored: no event
    EXPECT_TRUE(m_log.take().isEmpty());
    EXPECT_FALSE(m_db->checkMatch(u"anything"_s));
}

TEST_F(DatamanagerTest, SettingsSurviveAReopenWithoutASecondRow)
{
    m_db->refreshrate = u"weekly"_s;
    m_db->autodownload = u"yes"_s;
    m_db->deleteplayed = u"no"_s;
    m_db->enablespeed = u"yes"_s;
    m_db->updateSettings();
    // Saving reports settingsRead because updateSettings reads the row back after writing it.
    EXPECT_EQ(m_log.take(), QStringList({u"settingsRead"_s}));

    open();
    EXPECT_EQ(settings(), QStringList({u"weekly"_s, u"yes"_s, u"no"_s, u"yes"_s}));
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM radiosettings"_s).value(0).value(0).toInt(), 1);
}

TEST_F(DatamanagerTest, UpdateSettingsRereadsWhatWasStored)
{
    // The quote would end a string literal if the value were pasted into the SQL text. Getting the
    // same text back shows it was handled as data.
    const QString hostile = u"weekly'; DROP TABLE radiosettings; --"_s;
    m_db->refreshrate = hostile;
    m_db->updateSettings();
    EXPECT_EQ(m_log.take(), QStringList({u"settingsRead"_s}));
    // An unsaved field change is lost on the next read, which overwrites it with the stored value.
    m_db->refreshrate = u"changed on the object only"_s;
    m_db->readSettings();
    EXPECT_EQ(m_db->getRefreshRate(), hostile);
    EXPECT_EQ(m_db->getAutoDownloadSetting(), u"no"_s);
    EXPECT_EQ(m_db->getDeletePlayedSetting(), u"yes"_s);
}

TEST_F(DatamanagerTest, OnlyTheFirstSettingsRowCounts)
{
    // This row gets a higher id than the one made on first run, so the reopened object must still
    // show "daily" and not "weekly".
    seed({u"INSERT INTO radiosettings(refreshrate, autodownload, deleteplayed, enablespeed) "
          "VALUES('weekly', 'yes', 'yes', 'yes')"_s});
    open();
    EXPECT_EQ(settings(), defaults);
}

// Defaults go in when the settings table is created, not whenever it is empty. QString treats null
// and empty as equal, so the comparison below accepts either in the fields.
TEST_F(DatamanagerTest, ASettingsTableWithoutARowReportsNothingAndStaysEmpty)
{
    m_db.reset();
    seed({u"DELETE FROM radiosettings"_s});
    open();
    m_db->readSettings();
    EXPECT_TRUE(m_log.take().isEmpty());
    EXPECT_EQ(settings(), QStringList({QString(), QString(), QString(), QString()}));
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM radiosettings"_s).value(0).value(0).toInt(), 0);
}

TEST_F(DatamanagerTest, FindsTheSettingsTableWhateverTheCaseOfItsName)
{
    // The connection has to be gone before the file is removed: Windows refuses to delete an open
    // file, and elsewhere the old connection would keep using the unlinked one.
    m_db.reset();
    ASSERT_TRUE(QFile::remove(dbPath()));
    seed({u"CREATE TABLE RadioSettings ( id INTEGER PRIMARY KEY AUTOINCREMENT, refreshrate TEXT, "
          "autodownload TEXT, deleteplayed TEXT, enablespeed TEXT )"_s,
          u"INSERT INTO RadioSettings(refreshrate, autodownload, deleteplayed, enablespeed) "
          "VALUES('weekly', 'yes', 'no', 'yes')"_s});
    open();
    EXPECT_EQ(settings(), QStringList({u"weekly"_s, u"yes"_s, u"no"_s, u"yes"_s}));
    // LIKE ignores ASCII case in SQLite, so it finds the table under its mixed-case name, where
    // "=" would not.
    EXPECT_EQ(query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'radiosettings'"_s).size(), 1);
}

TEST_F(DatamanagerTest, AddBookmarkReportsAndListsItInsideTheCall)
{
    // As the download flow does: refresh the lists from inside "bookmarkadded".
    m_log.during = [this](const QString& name) {
        if (name == u"bookmarkadded"_s)
            m_db->getBookmarks();
    };
    m_db->addBookmark(row(u"g1"_s));
    m_log.during = nullptr;

    // The nested getBookmarks accounts for bookmarksRead and the first guidsRead. The last
    // guidsRead is addBookmark refreshing the guid list itself once its event has returned.
    EXPECT_EQ(m_log.take(),
              QStringList({u"bookmarkadded"_s, u"bookmarksRead"_s, u"guidsRead"_s, u"guidsRead"_s}));
    ASSERT_EQ(m_db->getbookmarkCollection().size(), 1);
    // Compared as a BookmarkRow to leave out the id, which the database assigns.
    EXPECT_EQ(static_cast<const BookmarkRow&>(m_db->getbookmarkCollection().first()), row(u"g1"_s));
    EXPECT_TRUE(m_db->getBookmarksPresent());
    EXPECT_EQ(m_db->guidArray(), QStringList({u"g1"_s}));
    EXPECT_TRUE(m_db->checkMatch(u"g1"_s));
    EXPECT_TRUE(m_db->checkGUID(u"g1"_s));
}

TEST_F(DatamanagerTest, BookmarksAreListedOldestFirstAndSurviveAReopen)
{
    for (const QString& guid : {u"g1"_s, u"g2"_s, u"g3"_s})
        m_db->addBookmark(row(guid));
    open();
    m_db->getBookmarks();
    QStringList guids;
    qint64 lastId = 0;
    for (const BookmarkEntry& bookmark : m_db->getbookmarkCollection()) {
        guids << bookmark.guid;
        // Starting from 0, this requires positive ids that rise strictly, so list order is
        // insertion order.
        EXPECT_GT(bookmark.id, lastId);
        lastId = bookmark.id;
    }
    EXPECT_EQ(guids, QStringList({u"g1"_s, u"g2"_s, u"g3"_s}));
    EXPECT_EQ(m_db->guidArray(), guids);
}

// Replacing removes the old row and inserts a new one with a fresh id. With g1 as 1 and g2 as 2,
// the second g1 becomes 3 and the list reads g2, g1.
TEST_F(DatamanagerTest, AddingAStoredGuidReplacesItsBookmarkAtTheEnd)
{
    m_db->addBookmark(row(u"g1"_s, u"First take"_s));
    m_db->addBookmark(row(u"g2"_s));
    m_db->getBookmarks();
    const qint64 firstId = m_db->getbookmarkCollection().first().id;

    m_db->addBookmark(row(u"g1"_s, u"Second take"_s));
    m_db->getBookmarks();
    const auto& bookmarks = m_db->getbookmarkCollection();
    ASSERT_EQ(bookmarks.size(), 2);
    EXPECT_EQ(bookmarks[0].guid, u"g2"_s);
    // The expected entry borrows the actual id, so this compares the other fields; the id has its
    // own check below.
    EXPECT_EQ(bookmarks[1], entry(bookmarks[1].id, row(u"g1"_s, u"Second take"_s)));
    EXPECT_GT(bookmarks[1].id, firstId);
}

TEST_F(DatamanagerTest, ABookmarkWithoutATitleIsRemovedByTheNextRead)
{
    m_db->addBookmark(row(u"keep"_s));
    m_db->addBookmark(row(u"empty"_s, u""_s));
    m_db->addBookmark(row(u"null"_s, QString()));
    // An untitled bookmark is accepted at first. getBookmarks then deletes it from the table
    // rather than just hiding it, which is why checkGUID stops finding it.
    EXPECT_TRUE(m_db->checkGUID(u"empty"_s));

    m_db->getBookmarks();
    ASSERT_EQ(m_db->getbookmarkCollection().size(), 1);
    EXPECT_EQ(m_db->getbookmarkCollection().first().guid, u"keep"_s);
    EXPECT_FALSE(m_db->checkGUID(u"empty"_s));
    EXPECT_FALSE(m_db->checkGUID(u"null"_s));
    EXPECT_EQ(m_db->guidArray(), QStringList({u"keep"_s}));
}

TEST_F(DatamanagerTest, DeletePodcastLeavesTheGuidListUntilTheNextRead)
{
    m_db->addBookmark(row(u"g1"_s));
    m_log.take();

    m_db->deletePodcast(u"g1"_s);
    EXPECT_EQ(m_log.take(), QStringList({u"podcastdeleted"_s}));
    // checkMatch looks in the guid list held in memory, while checkGUID asks the database, so the
    // two disagree until getGUIDs runs.
    EXPECT_TRUE(m_db->checkMatch(u"g1"_s));
    EXPECT_FALSE(m_db->checkGUID(u"g1"_s));

    m_db->getGUIDs();
    EXPECT_TRUE(m_log.take().isEmpty()); // none left
    EXPECT_FALSE(m_db->checkMatch(u"g1"_s));

    // The event means the delete ran, not that a row was removed.
    m_db->deletePodcast(u"never stored"_s);
    EXPECT_EQ(m_log.take(), QStringList({u"podcastdeleted"_s}));
}

TEST_F(DatamanagerTest, StoresEveryValueVerbatim)
{
    // Covers quotes, SQL fragments, markup, the chapter separator, line breaks, QString and SQLite
    // placeholders, outer spaces and non-ASCII text. The values must be distinct, since each also
    // serves as a guid and a repeat would replace the earlier bookmark.
    const QStringList values = {
        u"it's \"quoted\""_s,
        u"'); DROP TABLE radiobookmarks; --"_s,
        u"' OR '1'='1"_s,
        u"<b>bold</b> & <i>more</i>"_s,
        u"first~second~"_s,
        u"line one\nline two\r\n"_s,
        u"%1 ? :name @x $y"_s,
        u"  trailing spaces  "_s,
        QString::fromUtf8("épisode 日本 🎙"),
    };
    for (const QString& value : values) {
        BookmarkRow stored = row(value, value);
        stored.description = value;
        stored.chapterTitleString = value;
        m_db->addBookmark(stored);
    }
    m_db->getBookmarks();
    const auto& bookmarks = m_db->getbookmarkCollection();
    ASSERT_EQ(bookmarks.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_EQ(bookmarks[i].guid, values[i]);
        EXPECT_EQ(bookmarks[i].title, values[i]);
        EXPECT_EQ(bookmarks[i].description, values[i]);
        EXPECT_EQ(bookmarks[i].chapterTitleString, values[i]);
        EXPECT_TRUE(m_db->checkGUID(values[i])) << qPrintable(values[i]);
        EXPECT_TRUE(m_db->checkMatch(values[i])) << qPrintable(values[i]);
    }
    // Adding first removes any row with the same guid. A value like the OR one, pasted into that
    // delete, would wipe the earlier rows and lower this count.
    EXPECT_EQ(query(u"SELECT COUNT(*) FROM radiobookmarks"_s).value(0).value(0).toInt(), values.size());
}

TEST_F(DatamanagerTest, AGarbageFileIsKeptAsideAndTheAppStartsFresh)
{
    m_db.reset();
    // 26 bytes repeated 200 times makes 5200, well past SQLite's 100-byte header, and the text
    // lacks the signature that header must begin with.
    const QByteArray garbage = QByteArray("this was never a database ").repeated(200);
    {
        // The inner block closes the file, and so flushes it, before open() looks at it.
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(garbage) == garbage.size());
    }
    open();
    EXPECT_EQ(m_db->openStatus(), DatabaseOpenStatus::ReplacedCorrupt);
    EXPECT_EQ(settings(), defaults);
    m_db->addBookmark(row(u"g1"_s));
    EXPECT_TRUE(m_db->checkGUID(u"g1"_s));

    // The suffix after "corrupt-" varies, hence the wildcard. Exactly one copy is expected, with
    // its bytes unchanged.
    const QStringList aside = QDir(m_dir.path()).entryList({u"CorvaneRadio.db.corrupt-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(m_dir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

TEST_F(DatamanagerTest, WithoutADatabaseNothingIsReportedAndNothingMatches)
{
    m_db.reset();
    ASSERT_TRUE(QFile::remove(dbPath()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"CorvaneRadio.db"_s)); // cannot be opened as a file
    open();
    EXPECT_EQ(m_db->openStatus(), DatabaseOpenStatus::Failed);

    // Every call must be harmless without a connection and raise no event, not even bookmarksRead,
    // which an empty table does raise. The settings stay empty instead of falling back to
    // defaults.
    m_db->readSettings();
    m_db->updateSettings();
    m_db->getBookmarks();
    m_db->getGUIDs();
    m_db->addBookmark(row(u"g1"_s));
    m_db->deletePodcast(u"g1"_s);
    EXPECT_TRUE(m_log.take().isEmpty());
    EXPECT_FALSE(m_db->checkGUID(u"g1"_s));
    EXPECT_FALSE(m_db->checkMatch(u"g1"_s));
    EXPECT_EQ(settings(), QStringList({QString(), QString(), QString(), QString()}));
}

TEST_F(DatamanagerTest, AFailedReplaceKeepsTheOldBookmark)
{
    m_db->addBookmark(row(u"g1"_s, u"Kept"_s));
    m_log.take();
    // A trigger that refuses the insert stands in for a write that fails half way.
    seed({u"CREATE TRIGGER refuse BEFORE INSERT ON radiobookmarks BEGIN SELECT RAISE(ABORT, 'refused'); END"_s});

    m_db->addBookmark(row(u"g1"_s, u"Replacement"_s));
    // A failed add is silent: no bookmarkadded and no guidsRead.
    EXPECT_TRUE(m_log.take().isEmpty());
    m_db->getBookmarks();
    ASSERT_EQ(m_db->getbookmarkCollection().size(), 1);
    EXPECT_EQ(m_db->getbookmarkCollection().first().title, u"Kept"_s);
}

} // namespace
