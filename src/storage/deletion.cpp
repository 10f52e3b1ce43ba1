#include "app/CORVANE_Radio_a.h"

#include "events/EventNames.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void CORVANE_Radio_a::requestDelete(int index)
{
    const BookmarkEntry* bookmark = shownBookmark(index);
    if (!bookmark)
        return;
    const QString guid = bookmark->guid;
    // Tapping a button in a row selects the row while its request runs.
    m_catalogue->bookmarkList()->setSelectedIndex(index);
    m_platform.device.dialogs().showYesNo(
        QStringLiteral("Delete This Podcast?"), u'"' + bookmark->title + u'"', QStringLiteral("DELETE"),
        QStringLiteral("CANCEL"), [this, guid](const QString& button) {
            if (button == QStringLiteral("DELETE"))
                deleteBookmark(guid);
            else
                m_catalogue->bookmarkList()->setSelectedIndex(-1);
        });
}

void CORVANE_Radio_a::deleteBookmark(const QString& guid)
{
    m_shell->throbber()->show();
    if (m_downloadmanager->checkExists(guid))
        m_downloadmanager->deleteFile(guid);
    if (!m_datamanager->answeredInside(Events::podcastdeleted, this, &CORVANE_Radio_a::handleDelete,
                                       [&] { m_datamanager->deletePodcast(guid); })) {
        // The database refused: the row stays, and so must the screen.
        m_catalogue->bookmarkList()->setSelectedIndex(-1);
        m_shell->throbber()->hide();
    }
    if (guid == episodes().todayGUID)
        setTodayControl(QStringLiteral("DOWNLOAD"));
}

void CORVANE_Radio_a::handleDelete()
{
    m_datamanager->removeEventListener(Events::podcastdeleted, this, &CORVANE_Radio_a::handleDelete);
    m_datamanager->getBookmarks();
    m_datamanager->getGUIDs();
    if (m_state.mode == ScreenModes::bookmark) {
        // The reload hides it again; a reload refused while busy must not leave it up.
        m_shell->throbber()->hide();
        loadBookMarks();
        return;
    }
    m_state.mode = ScreenModes::today;
    m_shell->refreshview()->hide();
    markTab(m_shell->but3());
    m_catalogue->showOnly();
    m_shell->throbber()->hide();
}
