/*
 * Keeps the panels, the tab marks and the screen mode in step, and routes keys, swipes and the
 * desktop's back command to the view that is showing. A tab switch goes through switchTab(), which
 * claims isBusy for the load that follows; the flag stays set until endBusy() or loadData() clears
 * it. The key methods return true when the key is used up and false when the caller may act on it.
 */
#include "app/CORVANE_Radio_a.h"

#include "app/KeyHelp.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"


void CORVANE_Radio_a::shiftSettings()
{
    // The settings panel opens and closes whatever else is going on.
    m_shell->refreshview()->hide();
    if (m_shell->settingsview()->visible()) {
        m_shell->but2()->setSelected(false);
        m_shell->settingsview()->hide();
    } else {
        m_shell->but2()->setSelected(true);
        m_shell->settingsview()->show();
    }
}

void CORVANE_Radio_a::clearPanels()
{
    m_shell->but2()->setSelected(false);
    m_shell->refreshview()->hide();
    m_shell->settingsview()->hide();
}

void CORVANE_Radio_a::markTab(TabButton* selected)
{
    // Clears the other tabs in the same pass, so no two tabs stay marked.
    for (TabButton* tab : m_shell->tabs())
        tab->setSelected(tab == selected);
}

bool CORVANE_Radio_a::switchTab(ScreenMode mode, TabButton* tab, bool feedTab)
{
    // The panels close, with their tab's mark, even when nothing else may change.
    clearPanels();
    // A refused switch leaves the mode, lastmode and the tab marks alone, and the caller must not
    // start its load.
    if (m_state.isBusy || downloads().isDownloading())
        return false;
    m_state.isBusy = true;
    if (feedTab)
        m_shell->throbber()->show();
    m_state.mode = mode;
    // lastmode records feed tabs only, so a visit to the downloaded list does not change where
    // loadData() and showLastFeedTab() lead.
    if (feedTab)
        m_state.lastmode = mode;
    markTab(tab);
    return true;
}

bool CORVANE_Radio_a::onDesktopBack()
{
    // Back closes what is on top: the panel opened last, or the view over it.
    const Control* top = m_shell->panels()->top();
    if (top == m_shell->settingsview()) {
        clearPanels();
        return true;
    }
    if (top == m_shell->loginview()) {
        goBack();
        return true;
    }
    // The chapter view is tested before the sleep view: should both be visible, one press closes
    // the chapters and the next the sleep view.
    if (top == m_shell->playerview() && m_playerPanel->chapterview()->visible()) {
        shiftChapterView();
        return true;
    }
    if (top == m_shell->playerview() && m_playerPanel->sleepview()->visible()) {
        shiftSleepView();
        return true;
    }
    return onKeyDown(Back);
}

bool CORVANE_Radio_a::onKeyDown(int key)
{
    // The player comes first: while it shows, keys other than Back are left unused even if the
    // login view is visible beneath it.
    if (m_playerScreen->shown()) {
        if (key != Back)
            return false;
        m_playerScreen->onBackKey();
        return true;
    }
    if (m_shell->loginview()->visible()) {
        switch (key) {
        case Next:
            Q_EMIT focusPasswordRequested();
            return true;
        case Enter:
            logUserIn();
            return true;
        case Back:
            goBack();
            return true;
        // Used up without effect, so that they do nothing else while the login form is open.
        case Menu:
        case Search:
            return true;
        default:
            return false;
        }
    }
    // Elsewhere the back key leaves the app.
    return key == Enter || key == Menu || key == Search;
}

void CORVANE_Radio_a::onSwipe(int offset)
{
    if (m_playerScreen->shown()) {
        m_playerScreen->onSwipe(offset);
        return;
    }
    // Only a swipe with a positive offset leaves the login view; zero and negative ones are
    // ignored.
    if (m_shell->loginview()->visible() && offset > 0)
        goBack();
}

void CORVANE_Radio_a::quit()
{
    m_platform.quit();
}

void CORVANE_Radio_a::showKeys()
{
    m_platform.device.dialogs().showConfirm(QStringLiteral("Keys"), keyHelpText(), QStringLiteral("Close"), [] {});
}
