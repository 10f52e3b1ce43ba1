#pragma once

#include "events/EventDispatcher.h"
#include "platform/Database.h"
#include "storage/BookmarkEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>

class AppStorage;

// The app's persistent state in "CorvaneRadio.db": the settings row and one
// bookmark per downloaded episode. Every operation runs its statements before
// it returns and dispatches its event inside the call, so a caller attaches
// its listener first. A statement that fails ends its operation without an
// event and leaves the fields as they were; without a database (it could not
// be opened) every read ends that way and the app runs without settings and
// downloads.
//
// Events: "settingsRead", "bookmarksRead", "bookmarkadded", "podcastdeleted", "guidsRead".
class datamanager final : public EventDispatcher
{
public:
    datamanager(AppStorage& storage, const DatabaseOpener& open);
    ~datamanager() override;

    // The settings row as last read. The settings panel writes new values here
    // and then calls updateSettings().
    QString refreshrate;  // "daily" or "weekly"
    QString autodownload; // "yes" or "no"
    QString deleteplayed; // "yes" or "no"
    QString enablespeed;  // "yes" or "no"

    // Whether the connection's schema has a table of this name, ignoring case.
    [[nodiscard]] static bool doesTableExist(Database& connection, const QString& name);

    void readSettings();
    [[nodiscard]] QString getRefreshRate() const { return refreshrate; }
    [[nodiscard]] QString getAutoDownloadSetting() const { return autodownload; }
    [[nodiscard]] QString getDeletePlayedSetting() const { return deleteplayed; }
    // Stores the four fields in the row settingsid(), then reads the settings again.
    void updateSettings();
    [[nodiscard]] qint64 settingsid() const { return m_settingsid; }

    // Replaces any bookmark of the same GUID; the values are stored unchanged.
    void addBookmark(const BookmarkRow& row);
    // The bookmark of an episode file that no download recorded: it takes the
    // place of a stand-in of its GUID (a row without a link, which a download's
    // row always has) and is not stored beside a download's bookmark, which
    // stays. No event: no download waits for it.
    void adoptBookmark(const BookmarkRow& row);
    // Drops bookmarks with an empty title, reads the rest oldest first, then runs getGUIDs().
    void getBookmarks();
    [[nodiscard]] const QList<BookmarkEntry>& getbookmarkCollection() const { return m_bookmarkCollection; }
    [[nodiscard]] bool getBookmarksPresent() const { return m_bookmarksPresent; }
    // Does not refresh guidArray(): callers run getGUIDs() afterwards.
    void deletePodcast(const QString& guid);

    void getGUIDs();
    [[nodiscard]] const QStringList& guidArray() const { return m_guidArray; }
    // Answers from guidArray() as last read, without touching the database.
    [[nodiscard]] bool checkMatch(const QString& guid) const { return m_guidArray.contains(guid); }
    // Asks the table itself.
    [[nodiscard]] bool checkGUID(const QString& guid);

    [[nodiscard]] DatabaseOpenStatus openStatus() const { return m_openStatus; }
    // The file's connection, for the app's tables of its own; null without a database.
    [[nodiscard]] Database* connection() const { return m_db.get(); }

private:
    void runOpenSequence();
    // Runs the statements in one transaction; false (and nothing kept) when one fails.
    [[nodiscard]] bool inTransaction(std::initializer_list<std::pair<QString, QVariantList>> statements);
    [[nodiscard]] SqlResult exec(const QString& statement, const QVariantList& values = {});

    std::unique_ptr<Database> m_db;
    DatabaseOpenStatus m_openStatus = DatabaseOpenStatus::Failed;
    qint64 m_settingsid = 0;
    QList<BookmarkEntry> m_bookmarkCollection;
    bool m_bookmarksPresent = false;
    QStringList m_guidArray;
};
