/*
 * Connects the episode code with the application's screens, settings, player and downloads. A
 * request is claimed with beginRequest() and released with endRequest(); switchToToday() claims
 * the same isBusy flag through switchTab(), so a request and a tab switch keep each other out.
 */
#include "app/CORVANE_Radio_a.h"

#include "catalogue/CatalogueRows.h"
#include "events/EventNames.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

bool CORVANE_Radio_a::beginRequest()
{
    // On false nothing has changed, and the caller must not call endRequest(): that would release
    // a claim held by someone else.
    if (m_state.isBusy || downloads().isDownloading())
        return false;
    m_state.isBusy = true;
    m_shell->throbber()->show();
    return true;
}

void CORVANE_Radio_a::endRequest()
{
    endBusy();
}

bool CORVANE_Radio_a::firstLoad() const
{
    return m_state.firstLoad;
}

void CORVANE_Radio_a::clearFirstLoad()
{
    m_state.firstLoad = false;
}

ScreenMode CORVANE_Radio_a::mode() const
{
    return m_state.mode;
}

void CORVANE_Radio_a::markTodayTab()
{
    markTab(m_shell->but3());
}

bool CORVANE_Radio_a::switchToToday()
{
    return switchTab(ScreenMode::today, m_shell->but3(), true);
}

void CORVANE_Radio_a::showTodayScreen()
{
    m_catalogue->showOnly();
}

void CORVANE_Radio_a::emptyChapterArray()
{
    m_chapters.setChapterArray({});
}

QString CORVANE_Radio_a::copyrightText() const
{
    return copyrightLine();
}

bool CORVANE_Radio_a::autoDownloadOn() const
{
    return settingsValue().autoDownload;
}

bool CORVANE_Radio_a::roomForDownload() const
{
    return hasRoomForDownload();
}

bool CORVANE_Radio_a::hasDownloadedFile(const QString& guid) const
{
    // Asks for the file only. isStoredDownload() asks the database, and playerInit() wants both
    // before it plays the local copy.
    return m_downloadmanager->checkExists(guid);
}

void CORVANE_Radio_a::startAutoDownload(const QString& link, const QString& guid)
{
    m_downloadmanager->checkDirectory();
    // The listeners go on before the loader is created, so that an event raised early is not
    // missed.
    listenToTodayDownload();
    m_downloadmanager->createTodayLoader(link, guid);
}

void CORVANE_Radio_a::clearDownloadState()
{
    releaseDownload();
}

void CORVANE_Radio_a::setPlayerLocal(bool local)
{
    m_player->setIsLocal(local);
}

void CORVANE_Radio_a::openPlayer()
{
    playerInit();
}

void CORVANE_Radio_a::returnToToday()
{
    // Only the view changes here: mode and isBusy keep their values, so a claimed request still
    // has to be ended.
    m_shell->refreshview()->hide();
    m_shell->but3()->setSelected(true);
    m_catalogue->showOnly();
    m_shell->throbber()->hide();
}

void CORVANE_Radio_a::reloadDownloadedList()
{
    loadBookMarks();
}

void CORVANE_Radio_a::dropChosenEntry()
{
    removeChosenRow();
}

void CORVANE_Radio_a::lookupEnded()
{
    clearChosenRow();
}

void CORVANE_Radio_a::rereadDownloads()
{
    rereadBookmarks();
}

void CORVANE_Radio_a::hideThrobber()
{
    m_shell->throbber()->hide();
}

void CORVANE_Radio_a::rereadGUIDs()
{
    m_datamanager->getGUIDs();
}
