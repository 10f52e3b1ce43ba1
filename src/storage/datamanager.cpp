/*
 * Keeps the settings row and the bookmarks in an SQLite file and holds the last read values in
 * memory. Construction opens the file, creates the tables that are absent and does the first
 * reads. Each operation sends its statements through exec(), which answers with an error when
 * there is no database, so the operation stops at its first failure. Writes go to the table first
 * and are announced by an event afterwards; the getters give out what the last read left in the
 * fields.
 */
#include "storage/datamanager.h"

#include "events/EventNames.h"
#include "platform/AppStorage.h"
#include "storage/BookmarkColumns.h"

using namespace Qt::StringLiterals;

namespace {

const QString databaseFileName = u"CorvaneRadio.db"_s;

// The stored format, shared with other versions of the app: keep it as it is.
const QString createBookmarks = u"CREATE TABLE IF NOT EXISTS radiobookmarks ( id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "guid TEXT, title TEXT, maintitle TEXT, description TEXT, duration TEXT, pubDate TEXT, "
                                "pubDateFormatted TEXT, link TEXT, durationFormatted TEXT, creationDate TEXT, "
                                "chapterStartString TEXT, chapterStartFormattedString TEXT, chapterTitleString TEXT, "
                                "chapterDescriptionString TEXT, image TEXT)"_s;
const QString createSettings = u"CREATE TABLE IF NOT EXISTS radiosettings ( id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "refreshrate TEXT, autodownload TEXT, deleteplayed TEXT, enablespeed TEXT )"_s;
// Guarded, so that a settings table that exists after all never gets a second row.
const QString insertDefaultSettings = u"INSERT INTO radiosettings(refreshrate, autodownload, deleteplayed, enablespeed) "
                                      "SELECT 'daily', 'no', 'yes', 'no' WHERE NOT EXISTS (SELECT 1 FROM radiosettings)"_s;

// Values are bound by position, so bookmarkValues() has to deliver them in this column order.
// insertMissingBookmark takes the same fifteen and a sixteenth for its condition.
const QString insertBookmark = u"INSERT INTO radiobookmarks(guid, title, maintitle, description, duration, pubDate, "
                               "pubDateFormatted, link, durationFormatted, creationDate, chapterStartString, "
                               "chapterStartFormattedString, chapterTitleString, chapterDescriptionString, image) "
                               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
// Only while no bookmark of the GUID is stored (the GUID is bound again last).
const QString insertMissingBookmark = u"INSERT INTO radiobookmarks(guid, title, maintitle, description, duration, pubDate, "
                                      "pubDateFormatted, link, durationFormatted, creationDate, chapterStartString, "
                                      "chapterStartFormattedString, chapterTitleString, chapterDescriptionString, image) "
                                      "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                      "WHERE NOT EXISTS (SELECT 1 FROM radiobookmarks WHERE guid = ?)"_s;
// bookmarkFromValues() receives the columns in this order. Ids grow with each insert, so a
// bookmark that addBookmark() replaces moves to the end of the list.
const QString selectBookmarks = u"SELECT id, guid, title, maintitle, description, duration, pubDate, pubDateFormatted, "
                                "link, durationFormatted, creationDate, chapterStartString, chapterStartFormattedString, "
                                "chapterTitleString, chapterDescriptionString, image FROM radiobookmarks ORDER BY id"_s;

} // namespace

datamanager::datamanager(AppStorage& storage, const DatabaseOpener& open)
{
    // Without a path m_db stays null and the status stays Failed.
    if (const auto path = storage.filePath(databaseFileName)) {
        DatabaseOpenResult opened = open(*path);
        m_db = std::move(opened.database);
        // A result without a database counts as Failed, whatever status came with it.
        m_openStatus = m_db ? opened.status : DatabaseOpenStatus::Failed;
    }
    runOpenSequence();
}

datamanager::~datamanager() = default;

void datamanager::runOpenSequence()
{
    // This also stops the sequence when there is no database, which is why m_db can be
    // dereferenced below.
    if (!exec(createBookmarks).ok())
        return;
    // The events of these first reads go out during construction, before a caller can attach a
    // listener; the owner picks the results up from the getters.
    getBookmarks();
    getGUIDs();
    if (!doesTableExist(*m_db, u"radiosettings"_s)) {
        // One transaction: a table without its default row would never report settings.
        if (!inTransaction({{createSettings, {}}, {insertDefaultSettings, {}}}))
            return;
    }
    readSettings();
}

// SQLite ignores case in table names, and so does this comparison: a table created as
// "RadioSettings" is found as "radiosettings".
bool datamanager::doesTableExist(Database& connection, const QString& name)
{
    const SqlResult result = connection.exec(u"SELECT name FROM sqlite_master WHERE type = 'table'"_s);
    for (const QVariantList& row : result.rows) {
        if (row.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void datamanager::readSettings()
{
    // If there are several rows, the one with the lowest id is used, and its id is kept so that
    // updateSettings() writes back to the same row.
    const SqlResult result = exec(u"SELECT id, refreshrate, autodownload, deleteplayed, enablespeed "
                                  "FROM radiosettings ORDER BY id LIMIT 1"_s);
    if (!result.ok() || result.rows.isEmpty())
        return;
    const QVariantList& row = result.rows.first();
    m_settingsid = row.value(0).toLongLong();
    refreshrate = row.value(1).toString();
    autodownload = row.value(2).toString();
    deleteplayed = row.value(3).toString();
    enablespeed = row.value(4).toString();
    dispatchEvent(Events::settingsRead);
}

// After a successful write the fields are read back from the table and settingsRead is dispatched.
// After a failed one there is no event, and the fields still hold what the caller put there.
void datamanager::updateSettings()
{
    const SqlResult result = exec(u"UPDATE radiosettings SET refreshrate = ?, autodownload = ?, deleteplayed = ?, "
                                  "enablespeed = ? WHERE id = ?"_s,
                                  {refreshrate, autodownload, deleteplayed, enablespeed, m_settingsid});
    if (result.ok())
        readSettings();
}

void datamanager::addBookmark(const BookmarkRow& row)
{
    // One transaction: a failed insert must not lose the bookmark it replaces.
    const bool stored = inTransaction({
        {u"DELETE FROM radiobookmarks WHERE guid = ?"_s, {row.guid}},
        {insertBookmark, bookmarkValues(row)},
    });
    if (!stored)
        return;
    const SqlResult found = exec(u"SELECT guid FROM radiobookmarks WHERE guid = ?"_s, {row.guid});
    if (!found.ok() || found.rows.isEmpty())
        return;
    // Listeners run before getGUIDs(), so checkMatch() may not know the new bookmark inside the
    // handler. The bookmark collection is not reloaded here; that takes a call of getBookmarks().
    dispatchEvent(Events::bookmarkadded);
    getGUIDs();
}

// The delete must come first. If the stored row has an empty link, it is removed and the insert
// finds the GUID free. If the row has a link, the delete matches nothing and the insert's
// condition keeps the new row out. Both cases commit.
void datamanager::adoptBookmark(const BookmarkRow& row)
{
    // A link of NULL, from another writer, reads as "" like every column.
    (void)inTransaction({
        {u"DELETE FROM radiobookmarks WHERE guid = ? AND (link IS NULL OR link = '')"_s, {row.guid}},
        {insertMissingBookmark, bookmarkValues(row) << row.guid},
    });
}

void datamanager::getBookmarks()
{
    // Pointers into the collection, such as those from Downloads::shownBookmark(), are invalid
    // from here on.
    m_bookmarkCollection.clear();
    // The only clean-up of the table: a bookmark without a title is never listed.
    if (!exec(u"DELETE FROM radiobookmarks WHERE title = ''"_s).ok())
        return;
    const SqlResult result = exec(selectBookmarks);
    if (!result.ok())
        return;
    for (const QVariantList& values : result.rows) {
        // A row that yields no entry is left out of the collection, though getGUIDs() still lists
        // its GUID.
        if (const auto entry = bookmarkFromValues(values))
            m_bookmarkCollection.append(*entry);
    }
    // Set before the event, so that listeners see the flag and the collection agree. The GUID list
    // is renewed only after they have run.
    m_bookmarksPresent = !m_bookmarkCollection.isEmpty();
    dispatchEvent(Events::bookmarksRead);
    getGUIDs();
}

// A DELETE that matches no row also succeeds, so the event does not prove that a bookmark was
// there.
void datamanager::deletePodcast(const QString& guid)
{
    if (exec(u"DELETE FROM radiobookmarks WHERE guid = ?"_s, {guid}).ok())
        dispatchEvent(Events::podcastdeleted);
}

void datamanager::getGUIDs()
{
    const SqlResult result = exec(u"SELECT guid FROM radiobookmarks ORDER BY id"_s);
    if (!result.ok())
        return;
    // Cleared only once the read has succeeded, so a failure keeps the previous list.
    m_guidArray.clear();
    for (const QVariantList& row : result.rows)
        m_guidArray.append(row.value(0).toString());
    // An empty table empties the list without an event; a listener alone does not learn of it.
    if (!m_guidArray.isEmpty())
        dispatchEvent(Events::guidsRead);
}

// A failed query also answers false, so false does not prove that the GUID is absent.
bool datamanager::checkGUID(const QString& guid)
{
    const SqlResult result = exec(u"SELECT 1 FROM radiobookmarks WHERE guid = ? LIMIT 1"_s, {guid});
    return result.ok() && !result.rows.isEmpty();
}

bool datamanager::inTransaction(std::initializer_list<std::pair<QString, QVariantList>> statements)
{
    // IMMEDIATE takes the write lock at the start, so a locked database is refused before any of
    // the statements run. Calls must not be nested, since SQLite rejects a BEGIN inside an open
    // transaction.
    if (!exec(u"BEGIN IMMEDIATE"_s).ok())
        return false;
    for (const auto& [statement, values] : statements) {
        if (!exec(statement, values).ok()) {
            (void)exec(u"ROLLBACK"_s);
            return false;
        }
    }
    if (exec(u"COMMIT"_s).ok())
        return true;
    (void)exec(u"ROLLBACK"_s); // a failed COMMIT may leave the transaction open
    return false;
}

SqlResult datamanager::exec(const QString& statement, const QVariantList& values)
{
    if (!m_db)
        return {SqlError::Storage, {}};
    return m_db->exec(statement, values);
}
