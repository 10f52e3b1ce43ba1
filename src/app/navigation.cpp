#include "app/CORVANE_Radio_a.h"

namespace {
const QString kSelected = QStringLiteral("selected");
const QString kUnselected = QStringLiteral("unselected");
} // namespace

void CORVANE_Radio_a::shiftSettings()
{
    // The settings panel opens and closes whatever else is going on.
    m_shell->refreshview()->hide();
    if (m_shell->settingsview()->visible()) {
        m_shell->but2()->setMode(kUnselected);
        m_shell->settingsview()->hide();
    } else {
        m_shell->but2()->setMode(kSelected);
        m_shell->settingsview()->show();
    }
}

void CORVANE_Radio_a::clearPanels()
{
    m_shell->but2()->setMode(kUnselected);
    m_shell->refreshview()->hide();
    m_shell->settingsview()->hide();
}

void CORVANE_Radio_a::markTab(TabButton* selected)
{
    for (TabButton* tab : m_shell->tabs())
        tab->setMode(tab == selected ? kSelected : kUnselected);
}
