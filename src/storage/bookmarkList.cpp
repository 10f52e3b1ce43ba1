#include "app/CORVANE_Radio_a.h"

#include "storage/datamanager.h"

#include <QVariantMap>

namespace {

QVariantList bookmarkRows(const QList<BookmarkEntry>& bookmarks)
{
    QVariantList rows;
    rows.reserve(bookmarks.size());
    for (const BookmarkEntry& b : bookmarks) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), b.id},
            {QStringLiteral("guid"), b.guid},
            {QStringLiteral("title"), b.title},
            {QStringLiteral("maintitle"), b.maintitle},
            {QStringLiteral("pubDateFormatted"), b.pubDateFormatted},
            {QStringLiteral("durationFormatted"), b.durationFormatted},
        });
    }
    return rows;
}

} // namespace

void CORVANE_Radio_a::loadBookMarks()
{
    if (!switchTab(QStringLiteral("bookmark"), m_shell->but1(), false))
        return;
    m_catalogue->bookmarkList()->setSelectedIndex(-1);
    m_datamanager->addEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::bmarksRead);
    m_datamanager->getBookmarks();
}

void CORVANE_Radio_a::bmarksRead()
{
    m_datamanager->removeEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::bmarksRead);
    if (m_datamanager->getbookmarkCollection().isEmpty()) {
        m_shell->but1()->setMode(QStringLiteral("unselected"));
        m_shell->but1()->setEnabled(false);
        m_state.mode = QStringLiteral("today");
        m_shell->refreshview()->hide();
        m_shell->settingsview()->hide();
        markTab(m_shell->but3());
        for (ListControl* list : m_catalogue->lists())
            list->hide();
    } else {
        m_shell->but1()->setEnabled(true);
        m_state.mode = QStringLiteral("bookmark");
        markTab(m_shell->but1());
        showBookmarkRows();
    }
    m_shell->throbber()->hide();
    m_state.isBusy = false;
}

void CORVANE_Radio_a::servicemarksRead()
{
    m_datamanager->removeEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::servicemarksRead);
    m_state.mode = QStringLiteral("bookmark");
    if (m_datamanager->getbookmarkCollection().isEmpty()) {
        m_shell->but1()->setMode(QStringLiteral("unselected"));
        m_shell->but1()->setEnabled(false);
        for (ListControl* list : m_catalogue->lists())
            list->hide();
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
    resetRowCount(int(m_datamanager->getbookmarkCollection().size()));
    ListControl* list = m_catalogue->bookmarkList();
    list->setRows({});
    list->setRows(bookmarkRows(m_datamanager->getbookmarkCollection()));
    for (ListControl* other : m_catalogue->lists())
        other->setVisible(other == list);
}

void CORVANE_Radio_a::onMyReRead()
{
    m_datamanager->removeEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::onMyReRead);
}
