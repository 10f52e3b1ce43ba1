/*
 * Takes the player panel down for the close button, the back key, a right swipe and a lost
 * connection, and loads a stalled stream again. The closes share two steps, one clearing the
 * overlays and transport controls, the other ending the sound and hiding the panel, before or
 * after the host returns to the screens.
 */
#include "player/PlayerScreen.h"

#include "controls/PlayerPanelControls.h"
#include "episodes/PodcastRecord.h"
#include "player/PlayerChapters.h"

// The ways the panel closes, and the stalled stream's retry.

void PlayerScreen::hidePlayerOverlaysAndControls()
{
    m_panel.sleepview()->hide();
    m_panel.chapterview()->hide();
    m_player.hideControls();
}

void PlayerScreen::stopAndHidePlayer()
{
    stopMusic();
    m_panel.butt1()->setEnabled(false);
    m_panel.butt2()->setEnabled(false);
    m_panel.mdGrid2()->setSelectedIndex(-1);
    m_panel.slide()->hide();
    // The sound player follows this visibility and unloads the episode once the panel is hidden.
    m_playerview.hide();
}

void PlayerScreen::goBackPlayer()
{
    if (m_host.downloadRunning())
        return;
    stopMusic();
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    m_host.returnToScreens(false);
}

void PlayerScreen::onBackKey()
{
    if (m_host.downloadRunning())
        return;
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    m_host.returnToScreens(false);
}

void PlayerScreen::onSwipe(int offset)
{
    // A left swipe only stops the sound and leaves the panel open; an offset of 0 does nothing.
    if (offset < 0) {
        stopMusic();
    } else if (offset > 0 && !m_host.downloadRunning()) {
        // The return to the screens runs while the panel is still shown.
        m_player.pause();
        hidePlayerOverlaysAndControls();
        m_host.returnToScreens(false);
        stopAndHidePlayer();
    }
}

void PlayerScreen::closePlayerAfterLostConnection()
{
    // Unlike the other closes, this one goes ahead during a download, and it passes true for
    // wasPlaying.
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    m_host.returnToScreens(true);
}

void PlayerScreen::hidePlayer()
{
    m_player.pause();
    m_panel.barMenu()->hide();
}

void PlayerScreen::retryStream()
{
    m_panel.stallNotice()->hide();
    // A local copy has no stream to reopen, and hiding the panel has already unloaded the episode.
    if (m_player.isLocal() || !m_playerview.visible())
        return;
    // The stream starts over, from its first chapter.
    m_chapters.resetCount();
    const PodcastRecord& record = m_host.chosenPodcast();
    loadSound(record, record.mylink());
}
