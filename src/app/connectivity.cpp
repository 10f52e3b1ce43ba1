#include "app/CORVANE_Radio_a.h"

#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void CORVANE_Radio_a::loadData(bool wasPlaying)
{
    m_today->buttonback()->hide();
    m_shell->throbber()->show();
    for (ListControl* list : m_catalogue->lists())
        list->setSelectedIndex(-1);
    m_downloadmanager->checkDirectory();
    m_state.isBusy = false;

    if (m_state.lastmode == QStringLiteral("today")) {
        markTab(m_shell->but3());
        m_shell->refreshview()->hide();
        for (ListControl* list : m_catalogue->lists())
            list->hide();
        m_shell->throbber()->hide();
        rereadBookmarks();
    }
    m_datamanager->getGUIDs();

    if (!wasPlaying && !m_state.isConnected && !m_shell->playerview()->visible()) {
        markTab(m_shell->but1());
        for (ListControl* list : m_catalogue->lists())
            list->setVisible(list == m_catalogue->bookmarkList());
        m_datamanager->addEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::servicemarksRead);
        m_datamanager->getBookmarks();
        m_shell->throbber()->hide();
        m_shell->refreshview()->hide();
    } else if (wasPlaying && !m_state.isConnected) {
        showFailure(QStringLiteral("Connection lost!"),
                    QStringLiteral("Playing was interrupted because your connection was lost while the podcast was streaming. "
                                   "Once your internet connection returns normal functionality will resume."));
    }
}
