#include "controls/ShellControls.h"

ShellControls::ShellControls(QObject* parent) : QObject(parent)
{
    // Panels and covers start hidden; the splash shows until start-up hides it.
    for (Control* c : {m_throbber, m_downcover, m_offlineview, m_settingsview, m_refreshview, m_playerview, m_loginview, m_warning2})
        c->hide();
    for (TabButton* tab : tabs())
        m_announcer->follow(tab);
}

QList<TabButton*> ShellControls::tabs() const
{
    return {m_but1, m_but2, m_but3, m_but4, m_but5, m_but6};
}
