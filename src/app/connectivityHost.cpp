/*
 * Answers questions about the player, the account and the announcements from the members that hold
 * them, and passes orders on to the application's own methods. Nothing is cached, so an answer
 * holds only for the moment of the call.
 */
#include "app/CORVANE_Radio_a.h"

#include "catalogue/TickerItem.h"
#include "storage/downloadmanager.h"

// What connectivity uses of the application.

ScreenMode CORVANE_Radio_a::lastmode() const
{
    return m_state.lastmode;
}

void CORVANE_Radio_a::closePanels()
{
    clearPanels();
}

const ScreenTable& CORVANE_Radio_a::screenTable() const
{
    return screens();
}

void CORVANE_Radio_a::requestTodayFeed()
{
    requestToday();
}

void CORVANE_Radio_a::rescanDownloadedFiles()
{
    m_downloadmanager->checkDirectory();
}

void CORVANE_Radio_a::downloadsNetworkChanged()
{
    m_downloads.networkChanged();
}

void CORVANE_Radio_a::resumeDownload()
{
    m_downloads.resumeDownload();
}

void CORVANE_Radio_a::readOfflineDownloads()
{
    readServicemarks();
}

bool CORVANE_Radio_a::playerShown() const
{
    return m_playerScreen->shown();
}

bool CORVANE_Radio_a::playingDownloadedFile() const
{
    return m_player->isLocal();
}

bool CORVANE_Radio_a::streamBuffering() const
{
    return m_player->isBuffering();
}

void CORVANE_Radio_a::closeLostStream()
{
    closePlayerAfterLostConnection();
}

bool CORVANE_Radio_a::firstRun() const
{
    return m_account.state().firstRun;
}

bool CORVANE_Radio_a::userCheckComplete() const
{
    return m_account.state().userCheckComplete;
}

void CORVANE_Radio_a::startFirstRunCheck()
{
    checkFirstRun();
}

bool CORVANE_Radio_a::announcementsFetched() const
{
    // Fetched means not empty: an answer that brought no announcements counts as none.
    return !m_ticker2.announcementArray().isEmpty();
}

void CORVANE_Radio_a::openBuiltinTicker()
{
    // init() opens its ticker through this method, while onNetworkChanged() passes the same values
    // itself, so a change here has to be made there too.
    m_ticker2.openTicker(tickers(), 0xFFFFFF, 0xFFCC66, 80, 15000, 100);
}

void CORVANE_Radio_a::fetchAnnouncements()
{
    gettickers();
}

void CORVANE_Radio_a::connectionChanged()
{
    // The signal carries no value; a receiver has to read the new state itself.
    Q_EMIT screenModeChanged();
}

void CORVANE_Radio_a::lookUpOrphanFilesOnline()
{
    lookUpOrphanFiles();
}
