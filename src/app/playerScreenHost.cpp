/*
 * Serves playback from the settings, the shell and the storage managers. Deleting a played
 * download takes two steps: deletePlayedDownload() starts it, and onPlayedDownloadDeleted()
 * finishes it when the podcastdeleted event arrives.
 */
#include "app/CORVANE_Radio_a.h"

#include "events/EventNames.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

// What the player screen uses of the application.

bool CORVANE_Radio_a::speedEnabled() const
{
    return settingsValue().speedControl;
}

SpeedRating CORVANE_Radio_a::speedRating() const
{
    return speedRatingFromText(m_state.speedRating);
}

void CORVANE_Radio_a::returnToScreens(bool wasPlaying)
{
    loadData(wasPlaying);
}

void CORVANE_Radio_a::playCompleteAfterDownload()
{
    deferPlayEnd();
}

void CORVANE_Radio_a::readBookmarks()
{
    m_datamanager->getBookmarks();
}

bool CORVANE_Radio_a::deletesPlayed() const
{
    return settingsValue().deletePlayed;
}

bool CORVANE_Radio_a::deletePlayedDownload(const QString& guid)
{
    if (m_downloadmanager->checkExists(guid))
        m_downloadmanager->deleteFile(guid);
    // The file may be gone while the database still lists the episode, or the other way round, so
    // the two are checked apart. False means no database delete was started and no event will
    // follow from it.
    if (!m_datamanager->checkGUID(guid))
        return false;
    // Added before the delete, so that an event raised inside the call is still heard; the handler
    // removes itself again.
    m_datamanager->addEventListener(Events::podcastdeleted, this, &CORVANE_Radio_a::onPlayedDownloadDeleted);
    m_datamanager->deletePodcast(guid);
    return true;
}

void CORVANE_Radio_a::onPlayedDownloadDeleted()
{
    m_datamanager->removeEventListener(Events::podcastdeleted, this, &CORVANE_Radio_a::onPlayedDownloadDeleted);
    handlePlayerDelete();
}

void CORVANE_Radio_a::refreshTodayDownload()
{
    setTodayControlByFile();
    m_today->playTodayButton()->show();
}

void CORVANE_Radio_a::endDamagedPlay()
{
    m_catalogue->bookmarkList()->setSelectedIndex(-1);
    endBusy();
}

void CORVANE_Radio_a::deleteDamagedDownload(const QString& guid)
{
    deleteBookmark(guid);
}
