#include "player/PlayerScreen.h"

#include "controls/PlayerPanelControls.h"
#include "episodes/PodcastRecord.h"
#include "player/PlayerChapters.h"
#include "player/PlayerSpeed.h"
#include "player/SleepTimer.h"

// The end of an episode, the deletion of a played download, and the resets
// of the panel.

void PlayerScreen::catchPlayComplete()
{
    // Offline the end changes nothing: the player stays paused at the end.
    if (!m_host.isConnected())
        return;
    // Deleting, resetting or quitting in the middle of a download would lose it.
    if (m_host.downloadRunning()) {
        m_host.playCompleteAfterDownload();
        return;
    }
    doPlayComplete();
}

void PlayerScreen::doPlayComplete()
{
    // An end reached by a seek or a skip was not listened to: the download stays.
    endEpisode(m_player.engine().endHeard());
}

void PlayerScreen::endCutShortEpisode()
{
    // Not heard to its end: the played download stays.
    endEpisode(false);
}

void PlayerScreen::endEpisode(bool mayDeletePlayed)
{
    m_host.readBookmarks();
    if (mayDeletePlayed && m_host.deletesPlayed())
        requestPlayerDelete(m_host.chosenPodcast().myguid());
    if (m_sleep.closeAppOnComplete()) {
        m_sleep.resetMode();
        m_host.quit();
    } else {
        resetPlayer();
        m_sleep.resetMode();
    }
}

void PlayerScreen::requestPlayerDelete(const QString& guid)
{
    m_throbber.show();
    if (!m_host.deletePlayedDownload(guid))
        resetPlayer();
}

void PlayerScreen::handlePlayerDelete()
{
    m_host.refreshTodayDownload();
    resetPlayer();
}

void PlayerScreen::stopMusic()
{
    // Offline there is no transfer left to end.
    m_player.stop(m_host.isConnected());
    m_speed.resetSpeed();
    // What a resume plays is what the caption and the media controls say.
    m_player.updateFilter(m_speed.pitchShiftFactor());
    m_panel.downloadarea()->hide();
}

void PlayerScreen::resetPlayerSoft()
{
    resetPanel(false);
}

void PlayerScreen::resetPlayer()
{
    resetPanel(true);
    m_host.returnToScreens(false);
}

void PlayerScreen::resetPanel(bool stopSound)
{
    m_chapters.resetCount();
    m_panel.downloadbar()->setFraction(0);
    m_player.setElapse(QStringLiteral("00:00"));
    m_sleep.resetMode();
    if (stopSound)
        m_player.doStop();
    hidePlayerOverlaysAndControls();
    if (stopSound)
        stopMusic();
    m_panel.mdGrid2()->setSelectedIndex(-1);
    m_panel.slide()->hide();
    // Hiding the panel pauses the player through its hide transition.
    m_playerview.hide();
}
