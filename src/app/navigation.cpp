#include "app/CORVANE_Radio_a.h"

#include "platform/Platform.h"


void CORVANE_Radio_a::shiftSettings()
{
    // The settings panel opens and closes whatever else is going on.
    m_shell->refreshview()->hide();
    if (m_shell->settingsview()->visible()) {
        m_shell->but2()->setMode(TabMode::unselected);
        m_shell->settingsview()->hide();
    } else {
        m_shell->but2()->setMode(TabMode::selected);
        m_shell->settingsview()->show();
    }
}

void CORVANE_Radio_a::clearPanels()
{
    m_shell->but2()->setMode(TabMode::unselected);
    m_shell->refreshview()->hide();
    m_shell->settingsview()->hide();
}

void CORVANE_Radio_a::markTab(TabButton* selected)
{
    for (TabButton* tab : m_shell->tabs())
        tab->setMode(tab == selected ? TabMode::selected : TabMode::unselected);
}

bool CORVANE_Radio_a::switchTab(const QString& mode, TabButton* tab, bool feedTab)
{
    // The panels close, with their tab's mark, even when nothing else may change.
    clearPanels();
    if (m_state.isBusy || downloads().isDownloading())
        return false;
    m_state.isBusy = true;
    if (feedTab)
        m_shell->throbber()->show();
    m_state.mode = mode;
    if (feedTab)
        m_state.lastmode = mode;
    markTab(tab);
    return true;
}

void CORVANE_Radio_a::hidePlayerOverlaysAndControls()
{
    m_playerPanel->sleepview()->hide();
    m_playerPanel->chapterview()->hide();
    SoundPlayerControls& c = *m_player->controls();
    c.bar()->setFraction(0);
    c.bar()->hide();
    c.slide()->setEnabled(false);
    c.slide()->hide();
    c.slide()->setValue(0);
    c.playerline()->hide();
    c.stat()->show();
    c.stat()->setText(QString());
    c.outerbar()->hide();
    for (Control* jump : c.jumpButtons())
        jump->hide();
}

void CORVANE_Radio_a::stopAndHidePlayer()
{
    stopMusic();
    m_playerPanel->butt1()->setEnabled(false);
    m_playerPanel->butt2()->setEnabled(false);
    m_playerPanel->mdGrid2()->setSelectedIndex(-1);
    m_playerPanel->slide()->hide();
    m_shell->playerview()->hide();
}

void CORVANE_Radio_a::goBackPlayer()
{
    if (downloads().isDownloading())
        return;
    stopMusic();
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    m_player->controls()->bar()->setFraction(0);
    m_player->controls()->bar()->hide();
    loadData(false);
}

void CORVANE_Radio_a::closePlayerAfterLostConnection()
{
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    loadData(true);
}

bool CORVANE_Radio_a::onKeyDown(int key)
{
    if (m_shell->playerview()->visible()) {
        if (key != Back)
            return false;
        if (!downloads().isDownloading()) {
            hidePlayerOverlaysAndControls();
            stopAndHidePlayer();
            loadData(false);
        }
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
    if (m_shell->playerview()->visible()) {
        if (offset < 0) {
            stopMusic();
        } else if (offset > 0 && !downloads().isDownloading()) {
            // loadData runs while the panel is still shown.
            m_player->pause();
            m_player->controls()->bar()->setFraction(0);
            m_player->controls()->bar()->hide();
            hidePlayerOverlaysAndControls();
            loadData(false);
            stopAndHidePlayer();
        }
        return;
    }
    if (m_shell->loginview()->visible() && offset > 0)
        goBack();
}

void CORVANE_Radio_a::hidePlayer()
{
    m_player->pause();
    m_playerPanel->barMenu()->hide();
}


void CORVANE_Radio_a::quit()
{
    m_platform.quit();
}
