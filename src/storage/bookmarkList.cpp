/*
 * Shows the downloaded episodes as a list and turns a chosen row into a play request.
 * loadBookMarks starts a database read, and bmarksRead completes the tab switch when bookmarksRead
 * arrives; servicemarksRead answers the same event but also sets the offline text.
 * m_shownBookmarks holds the guids of the rows on screen separately from the database's
 * collection, which may be read again while the rows stay.
 */
#include "app/CORVANE_Radio_a.h"

#include "catalogue/BookmarkListRows.h"
#include "events/EventNames.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "storage/datamanager.h"

#include <algorithm>

void CORVANE_Radio_a::loadBookMarks()
{
    // If the switch is refused, neither the listener nor the read is started.
    if (!switchTab(ScreenModes::bookmark, m_shell->but1(), false))
        return;
    m_catalogue->bookmarkList()->setSelectedIndex(-1);
    // Added before the read, because getBookmarks() dispatches the event within the call.
    m_datamanager->addEventListener(Events::bookmarksRead, this, &CORVANE_Radio_a::bmarksRead);
    m_datamanager->getBookmarks();
}

void CORVANE_Radio_a::bmarksRead()
{
    // Serves one read only: getBookmarks() is also called from endEpisode, for example, and that
    // must not change the tab.
    m_datamanager->removeEventListener(Events::bookmarksRead, this, &CORVANE_Radio_a::bmarksRead);
    if (m_datamanager->getbookmarkCollection().isEmpty()) {
        m_shell->but1()->setMode(TabMode::unselected);
        m_shell->but1()->setEnabled(false);
        // An empty list is not shown: the mode and the marked tab move away from the bookmarks,
        // whose tab is disabled.
        m_state.mode = ScreenModes::today;
        m_shell->refreshview()->hide();
        m_shell->settingsview()->hide();
        markTab(m_shell->but3());
        m_catalogue->showOnly();
    } else {
        m_shell->but1()->setEnabled(true);
        m_state.mode = ScreenModes::bookmark;
        markTab(m_shell->but1());
        showBookmarkRows();
    }
    m_shell->throbber()->hide();
    m_state.isBusy = false;
}

void CORVANE_Radio_a::servicemarksRead()
{
    m_datamanager->removeEventListener(Events::bookmarksRead, this, &CORVANE_Radio_a::servicemarksRead);
    // Unlike in bmarksRead, the mode stays on bookmarks even when the list turns out empty.
    m_state.mode = ScreenModes::bookmark;
    if (m_datamanager->getbookmarkCollection().isEmpty()) {
        m_shell->but1()->setMode(TabMode::unselected);
        m_shell->but1()->setEnabled(false);
        m_catalogue->showOnly();
    } else {
        m_shell->but1()->setEnabled(true);
        m_shell->offlineDescription()->setText(offlineDescriptionText());
        markTab(m_shell->but1());
        showBookmarkRows();
    }
    m_shell->throbber()->hide();
    m_state.isBusy = false;
}

void CORVANE_Radio_a::showBookmarkRows()
{
    // Rows report no picture, so the count only resets; the caller hides the throbber.
    const QList<BookmarkEntry>& bookmarks = m_datamanager->getbookmarkCollection();
    resetRowCount(int(bookmarks.size()));
    // Refilled in the order of the rows, so that a row's index leads to its guid.
    m_shownBookmarks.clear();
    for (const BookmarkEntry& b : bookmarks)
        m_shownBookmarks.append(b.guid);
    ListControl* list = m_catalogue->bookmarkList();
    list->setRows(bookmarkListRows(bookmarks, m_platform.screen.resolution().height()));
    m_catalogue->showOnly(list);
}

// Never disables the tab: with an empty collection it is left as it was.
void CORVANE_Radio_a::enableDownloadedTab()
{
    if (!m_datamanager->getbookmarkCollection().isEmpty())
        m_shell->but1()->setEnabled(true);
}

void CORVANE_Radio_a::onMyReRead()
{
    m_datamanager->removeEventListener(Events::bookmarksRead, this, &CORVANE_Radio_a::onMyReRead);
}

// The result points into the database's collection, which getBookmarks() clears, so it must not be
// kept across another read.
const BookmarkEntry* CORVANE_Radio_a::shownBookmark(int index) const
{
    // The index -1, which stands for no selection, and an index past the last row both give null.
    if (index < 0 || index >= m_shownBookmarks.size())
        return nullptr;
    // The rows may be older than the last read: find the row's own bookmark.
    const QList<BookmarkEntry>& bookmarks = m_datamanager->getbookmarkCollection();
    const QString& guid = m_shownBookmarks.at(index);
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(), [&](const BookmarkEntry& b) { return b.guid == guid; });
    return found == bookmarks.end() ? nullptr : &*found;
}

void CORVANE_Radio_a::playBookmark(int index)
{
    const BookmarkEntry* bookmark = shownBookmark(index);
    // The episode may have been deleted since its row was drawn; the tap is then ignored.
    if (!bookmark)
        return;
    // Tapping a button in a row selects the row while its request runs.
    m_catalogue->bookmarkList()->setSelectedIndex(index);
    requestLocalPlay(*bookmark);
}
