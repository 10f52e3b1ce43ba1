/*
 * Reads the bookmarks for the downloaded tab and keeps the rows on screen tied to them. Each
 * screen load attaches a listener, calls getBookmarks(), and lets the listener detach itself and
 * show either the list or the empty state. m_shownBookmarks keeps the GUIDs in row order, so a row
 * index still finds its own bookmark through shownBookmark() after a later read has changed the
 * collection.
 */
#include "storage/Downloads.h"

#include "catalogue/BookmarkListRows.h"
#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "events/EventNames.h"
#include "platform/Screen.h"
#include "storage/datamanager.h"

#include <algorithm>

void Downloads::loadBookMarks()
{
    if (!m_host.switchDownloadedTab())
        return;
    m_catalogue.bookmarkList()->setSelectedIndex(-1);
    m_db.addEventListener(Events::bookmarksRead, this, &Downloads::bmarksRead);
    m_db.getBookmarks();
}

void Downloads::bmarksRead()
{
    // Detached first, so that a later read made for another purpose does not switch the screen
    // again.
    m_db.removeEventListener(Events::bookmarksRead, this, &Downloads::bmarksRead);
    // Deleting the last bookmark ends here too, through handleDelete() and loadBookMarks(): the
    // tab is disabled and the today screen takes over.
    if (m_db.getbookmarkCollection().isEmpty()) {
        m_shell.but1()->setSelected(false);
        m_shell.but1()->setEnabled(false);
        m_host.setMode(ScreenMode::today);
        m_shell.refreshview()->hide();
        m_shell.settingsview()->hide();
        m_host.selectTab(m_shell.but3());
        m_catalogue.showOnly();
    } else {
        m_shell.but1()->setEnabled(true);
        m_host.setMode(ScreenMode::bookmark);
        m_host.selectTab(m_shell.but1());
        showBookmarkRows();
    }
    m_shell.throbber()->hide();
    m_host.setBusy(false);
}

// Unlike loadBookMarks(), this does not ask the host to switch tabs first, and its handler stays
// in bookmark mode even when the collection is empty.
void Downloads::readServicemarks()
{
    m_db.addEventListener(Events::bookmarksRead, this, &Downloads::servicemarksRead);
    m_db.getBookmarks();
}

void Downloads::servicemarksRead()
{
    m_db.removeEventListener(Events::bookmarksRead, this, &Downloads::servicemarksRead);
    m_host.setMode(ScreenMode::bookmark);
    if (m_db.getbookmarkCollection().isEmpty()) {
        m_shell.but1()->setSelected(false);
        m_shell.but1()->setEnabled(false);
        m_catalogue.showOnly();
    } else {
        m_shell.but1()->setEnabled(true);
        m_shell.offlineDescription()->setText(m_host.offlineText());
        m_host.selectTab(m_shell.but1());
        showBookmarkRows();
    }
    m_shell.throbber()->hide();
    m_host.setBusy(false);
}

void Downloads::showBookmarkRows()
{
    // Rows report no picture, so the count only resets; the caller hides the throbber.
    const QList<BookmarkEntry>& bookmarks = m_db.getbookmarkCollection();
    m_host.expectRows(int(bookmarks.size()));
    // Filled from the same list and in the same order as the rows set below; row taps are resolved
    // by this index.
    m_shownBookmarks.clear();
    for (const BookmarkEntry& b : bookmarks)
        m_shownBookmarks.append(b.guid);
    ListControl* list = m_catalogue.bookmarkList();
    list->setRows(bookmarkListRows(bookmarks, m_host.heardAll(), m_screen.resolution().height()));
    m_catalogue.showOnly(list);
}

// Only enables; disabling the tab is left to the two handlers that find the collection empty.
void Downloads::enableDownloadedTab()
{
    if (!m_db.getbookmarkCollection().isEmpty())
        m_shell.but1()->setEnabled(true);
}

void Downloads::showAdoptedFiles()
{
    // The read enables the downloaded tab; a list in view shows the new rows at once.
    m_db.getBookmarks();
    if (m_host.mode() == ScreenMode::bookmark && m_catalogue.bookmarkList()->visible())
        showBookmarkRows();
}

// Renews the collection but not the rows: this handler does nothing except detach itself.
void Downloads::rereadBookmarks()
{
    m_db.addEventListener(Events::bookmarksRead, this, &Downloads::onMyReRead);
    m_db.getBookmarks();
}

void Downloads::onMyReRead()
{
    m_db.removeEventListener(Events::bookmarksRead, this, &Downloads::onMyReRead);
}

void Downloads::refreshBookmarkRows()
{
    // The rows as shown, not as last read: a read that is not shown yet stays unshown.
    QList<BookmarkEntry> shown;
    // One missing bookmark abandons the whole refresh. With A, B, C shown and B deleted, setting
    // only A and C would put C in row 1 while m_shownBookmarks.at(1) still names B.
    for (int i = 0; i < m_shownBookmarks.size(); ++i) {
        const BookmarkEntry* bookmark = shownBookmark(i);
        if (!bookmark)
            return;
        shown.append(*bookmark);
    }
    m_catalogue.bookmarkList()->setRows(bookmarkListRows(shown, m_host.heardAll(), m_screen.resolution().height()));
}

// The pointer leads into the database object's collection, which the next getBookmarks() clears.
// Copy what must outlive that, as requestDelete() does with the GUID and title.
const BookmarkEntry* Downloads::shownBookmark(int index) const
{
    if (index < 0 || index >= m_shownBookmarks.size())
        return nullptr;
    // The rows may be older than the last read: find the row's own bookmark.
    const QList<BookmarkEntry>& bookmarks = m_db.getbookmarkCollection();
    const QString& guid = m_shownBookmarks.at(index);
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(), [&](const BookmarkEntry& b) { return b.guid == guid; });
    return found == bookmarks.end() ? nullptr : &*found;
}

void Downloads::playBookmark(int index)
{
    const BookmarkEntry* bookmark = shownBookmark(index);
    if (!bookmark)
        return;
    // Tapping a button in a row selects the row while its request runs.
    m_catalogue.bookmarkList()->setSelectedIndex(index);
    m_host.playDownloaded(*bookmark);
}
