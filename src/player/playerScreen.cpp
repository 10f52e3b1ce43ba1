/*
 * Takes the chosen episode through the player panel, from filling the panel to clearing it again.
 * playerInit() holds back the slider and the panel buttons, subscribes to the player's events and
 * loads the download or the stream; onLoadReady() then shows the panel, and onLoadComplete()
 * releases what was held back. When playback completes, catchPlayComplete() ignores the end,
 * defers it or passes it on to endEpisode(), which quits the application or resets the player.
 * Both kinds of reset share resetPanel(), but only the full one stops the sound and calls
 * loadData().
 */
#include "app/CORVANE_Radio_a.h"

#include "episodes/ChapterStrings.h"
#include "episodes/ProgrammeIcon.h"
#include "episodes/TextRules.h"
#include "events/EventNames.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "player/SoundChannel.h"
#include "player/Timecode.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <cmath>

void CORVANE_Radio_a::playerInit()
{
    PlayerPanelControls& p = *m_playerPanel;
    const PodcastRecord& record = episodes().chosenPodcast;

    p.sleepview()->hide();
    p.chapterview()->hide();
    p.butt1()->setEnabled(false);
    p.butt2()->setEnabled(false);
    p.mdGrid2()->setSelectedIndex(0);
    p.slide()->hide();
    p.barMenu()->hide();

    p.imageDisplay1()->setSource(programmeIcon(record.mymaintitle()));
    m_lookup.setPicurl(record.myimage());
    p.tit()->setText(restore_forbidden2(record.mymaintitle()));
    p.desc()->setText(restore_forbidden2(record.mydescription()));
    p.sub()->setText(record.mypubDateFormatted());
    m_speed.resetSpeed();
    m_player->controls()->chapteraheadbut()->setAlpha(1);

    m_chapters.setChapterArray(chapterEntries(record));
    // New rows leave no row selected until the chapter follow-up or "loadcomplete" picks one.
    p.mdGrid2()->setSelectedIndex(-1);

    m_player->setCount(0);
    p.downloadbar()->setFraction(0);
    p.dlabel()->setText(QStringLiteral("DOWNLOAD"));

    // Subscribed before load() is called, so that an event raised during the load finds its
    // listener.
    m_player->addEventListener(Events::loadcomplete, this, &CORVANE_Radio_a::onLoadComplete);
    m_player->addEventListener(Events::loadready, this, &CORVANE_Radio_a::onLoadReady);
    m_player->addEventListener(Events::timeread, this, &CORVANE_Radio_a::onTimeRead);
    m_player->addEventListener(Events::playbackcompleted, this, &CORVANE_Radio_a::catchPlayComplete);
    m_player->addEventListener(Events::loaderror, this, &CORVANE_Radio_a::onLoadError);

    p.slide()->hide();
    // A duration that is not a number converts to 0 and shows as 00:00.
    p.tote()->setText(secondsToTimecode(record.myduration().toDouble()));
    m_player->setElapse(QStringLiteral("00:00"));

    const QString guid = record.myguid();
    const QString duration = convertToHHMMSS(record.myduration().toDouble());
    const auto localFile = m_downloadmanager->filePath(guid);
    // The download is played only if it has a known path, its file exists and the data manager has
    // a match for it; if one of these fails, the episode is streamed from its link.
    if (localFile && m_downloadmanager->checkExists(guid) && m_datamanager->checkMatch(guid)) {
        p.downloadarea()->hide();
        // Set before load(), because onLoadError() uses it to tell a damaged download from a
        // stream that did not open.
        m_player->setIsLocal(true);
        m_player->load(*localFile, duration);
    } else {
        p.downloadarea()->show();
        m_player->setIsLocal(false);
        m_player->load(record.mylink(), duration);
    }
    // An episode asked for with its download starts downloading at once.
    if (record.forceDownload() == QStringLiteral("true") && m_state.isConnected)
        downloadThis();
}

void CORVANE_Radio_a::loadListeners()
{
    m_player->addEventListener(Events::loadcomplete, this, &CORVANE_Radio_a::onLoadComplete);
    m_player->addEventListener(Events::playbackcompleted, this, &CORVANE_Radio_a::catchPlayComplete);
}

void CORVANE_Radio_a::onLoadReady()
{
    m_shell->playerview()->show();
}

void CORVANE_Radio_a::onLoadError()
{
    // A stream that never opens leaves the screens as they are; a download
    // that will not play (a portal's page, a cut file) is damaged.
    if (!m_player->isLocal())
        return;
    const PodcastRecord& record = episodes().chosenPodcast;
    // Kept as a copy for the dialog's answer, which may come after another episode has been
    // chosen.
    const QString guid = record.myguid();
    m_catalogue->bookmarkList()->setSelectedIndex(-1);
    endBusy();
    m_platform.device.vibrate(kFailureVibration);
    m_platform.device.dialogs().showYesNo(
        QStringLiteral("Download Damaged!"),
        u'"' + restore_forbidden2(record.mytitle()) + QStringLiteral("\" can not be played because its download is damaged. Delete it?"),
        QStringLiteral("DELETE"), QStringLiteral("KEEP"), [this, guid](const QString& button) {
            // Only this button deletes; with any other answer the download stays.
            if (button == QStringLiteral("DELETE"))
                deleteBookmark(guid);
        });
}

void CORVANE_Radio_a::onLoadComplete()
{
    // Undoes the disabling and hiding done in playerInit(), now that the whole source has arrived.
    m_playerPanel->butt1()->setEnabled(true);
    m_playerPanel->butt2()->setEnabled(true);
    m_playerPanel->mdGrid2()->setSelectedIndex(0);
    m_playerPanel->slide()->show();
    m_playerPanel->barMenu()->show();
}

void CORVANE_Radio_a::onTimeRead()
{
    // The panel's position bar and elapsed time show the player's own.
    if (m_player->sound() && m_player->watch() && m_player->playing())
        m_chapters.follow(*m_player);
}

void CORVANE_Radio_a::catchPlayComplete()
{
    // Offline the end changes nothing: the player stays paused at the end.
    if (!m_state.isConnected)
        return;
    // Deleting, resetting or quitting in the middle of a download would lose it.
    if (downloads().isDownloading()) {
        // The end is put off rather than dropped, and the player is left as it is meanwhile.
        deferPlayEnd();
        return;
    }
    doPlayComplete();
}

void CORVANE_Radio_a::doPlayComplete()
{
    endEpisode(true);
}

void CORVANE_Radio_a::endCutShortEpisode()
{
    // Not heard to its end: the played download stays.
    endEpisode(false);
}

void CORVANE_Radio_a::endEpisode(bool mayDeletePlayed)
{
    m_datamanager->getBookmarks();
    // Both conditions must hold: the episode was heard to its end, and the setting asks for played
    // downloads to be deleted.
    if (mayDeletePlayed && settingsValue().deletePlayed)
        requestPlayerDelete(episodes().chosenPodcast.myguid());
    // Read before the sleep mode is reset, which both branches do, as does resetPlayer() itself.
    if (m_sleep.closeAppOnComplete()) {
        m_sleep.resetMode();
        quit();
    } else {
        resetPlayer();
        m_sleep.resetMode();
    }
}

void CORVANE_Radio_a::requestPlayerDelete(const QString& guid)
{
    m_shell->throbber()->show();
    // The file and its record are checked separately, so either one is removed even if the other
    // is already gone.
    if (m_downloadmanager->checkExists(guid))
        m_downloadmanager->deleteFile(guid);
    if (m_datamanager->checkGUID(guid)) {
        // Added before the deletion starts, so that the event is caught even if it is raised
        // within the call. The reset then waits for handlePlayerDelete(); without a record it
        // happens at once.
        m_datamanager->addEventListener(Events::podcastdeleted, this, &CORVANE_Radio_a::handlePlayerDelete);
        m_datamanager->deletePodcast(guid);
    } else {
        resetPlayer();
    }
}

void CORVANE_Radio_a::handlePlayerDelete()
{
    // Removed on each run, so that listeners do not pile up from one deletion to the next.
    m_datamanager->removeEventListener(Events::podcastdeleted, this, &CORVANE_Radio_a::handlePlayerDelete);
    setTodayControlByFile();
    m_today->playTodayButton()->show();
    resetPlayer();
}

void CORVANE_Radio_a::stopMusic()
{
    AudioSource* source = m_player->sound();
    // Only a source that is still loading needs this step. If it is also buffering, the transfer
    // is closed while connected, and the buffering flag is cleared either way.
    if (source && source->bytesLoaded() < source->bytesTotal()) {
        if (m_player->isBuffering()) {
            // Closing the source ends the stream's transfer.
            if (m_state.isConnected)
                source->close();
            m_player->setIsBuffering(false);
        } else if (m_player->soundChannel()) {
            m_player->soundChannel()->stop();
        }
    }
    // Done whatever the loading state. Both pointers may be null, when there is no channel or
    // timer to stop.
    if (m_player->soundChannel())
        m_player->soundChannel()->stop();
    if (m_player->playTimer())
        m_player->playTimer()->stop();
    m_speed.resetSpeed();
    m_playerPanel->downloadarea()->hide();
}

void CORVANE_Radio_a::resetPlayerSoft()
{
    // The sound is not stopped here; hiding the panel is what pauses it, and the data is not
    // loaded again.
    resetPanel(false);
}

void CORVANE_Radio_a::resetPlayer()
{
    resetPanel(true);
    loadData(false);
}

void CORVANE_Radio_a::resetPanel(bool stopSound)
{
    m_player->setCount(0);
    m_playerPanel->downloadbar()->setFraction(0);
    m_player->setElapse(QStringLiteral("00:00"));
    m_sleep.resetMode();
    if (stopSound)
        m_player->doStop();
    hidePlayerOverlaysAndControls();
    if (stopSound)
        stopMusic();
    m_playerPanel->mdGrid2()->setSelectedIndex(-1);
    m_playerPanel->slide()->hide();
    // Hiding the panel pauses the player through its hide transition.
    m_shell->playerview()->hide();
}

QString CORVANE_Radio_a::convertToHHMMSS(double seconds)
{
    // Hours appear only from an hour on: 754 gives "12:34", 3725 gives "1:02:05".
    return secondsToTimecode(seconds);
}
