#include "storage/Downloads.h"

#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "events/EventNames.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void Downloads::requestDelete(int index)
{
    const BookmarkEntry* bookmark = shownBookmark(index);
    if (!bookmark)
        return;
    const QString guid = bookmark->guid;
    // Tapping a button in a row selects the row while its request runs.
    m_catalogue.bookmarkList()->setSelectedIndex(index);
    m_device.dialogs().showYesNo(
        QStringLiteral("Delete This Podcast?"), u'"' + bookmark->title + u'"', QStringLiteral("DELETE"),
        QStringLiteral("CANCEL"), [this, guid](const QString& button) {
            if (button == QStringLiteral("DELETE"))
                deleteBookmark(guid);
            else
                m_catalogue.bookmarkList()->setSelectedIndex(-1);
        });
}

void Downloads::deleteBookmark(const QString& guid)
{
    m_shell.throbber()->show();
    if (m_manager.checkExists(guid))
        m_manager.deleteFile(guid);
    if (!m_db.answeredInside(Events::podcastdeleted, this, &Downloads::handleDelete, [&] { m_db.deletePodcast(guid); })) {
        // The database refused: the row stays, and so must the screen.
        m_catalogue.bookmarkList()->setSelectedIndex(-1);
        m_shell.throbber()->hide();
    }
    if (guid == m_host.episodeState().todayGUID)
        m_today.setTodayControl(QStringLiteral("DOWNLOAD"));
}

void Downloads::handleDelete()
{
    m_db.removeEventListener(Events::podcastdeleted, this, &Downloads::handleDelete);
    m_db.getBookmarks();
    m_db.getGUIDs();
    if (m_host.mode() == ScreenMode::bookmark) {
        // The reload hides it again; a reload refused while busy must not leave it up.
        m_shell.throbber()->hide();
        loadBookMarks();
        return;
    }
    m_host.setMode(ScreenMode::today);
    m_shell.refreshview()->hide();
    m_host.selectTab(m_shell.but3());
    m_catalogue.showOnly();
    m_shell.throbber()->hide();
}
