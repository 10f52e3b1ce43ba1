#include "app/CORVANE_Radio_a.h"

#include "episodes/RecordBuilding.h"
#include "events/EventNames.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <algorithm>
#include <cmath>

void CORVANE_Radio_a::downloadThis()
{
    if (!m_state.isConnected) {
        showFailure(QStringLiteral("No Internet Detected!"), QStringLiteral("You must be connected to the internet to download.  "));
        return;
    }
    if (refuseForLowSpace())
        return;
    // The manager carries one transfer: starting this one ends a running today
    // download, which must not keep its listeners or its busy look.
    if (m_downloadmanager->downloading()) {
        endTodayDownload();
        m_state.isBusy = false;
    }
    m_downloads.isDownloading = true;
    m_downloads.downloadInProgress = true;
    m_downloads.downloadType = DownloadType::player;
    m_playerPanel->downbut()->hide();
    m_playerPanel->dlabel()->setText(QStringLiteral("DOWNLOADING"));
    m_downloadmanager->addEventListener(Events::downloadcomplete, this, &CORVANE_Radio_a::doFileComplete);
    m_downloadmanager->addEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_downloadmanager->addEventListener(Events::onprogress, this, &CORVANE_Radio_a::doOnProgress);
    m_playerDownload = episodes().chosenPodcast;
    m_downloadmanager->createLoader(m_playerDownload.mylink(), m_playerDownload.myguid());
}

void CORVANE_Radio_a::doOnProgress()
{
    m_playerPanel->downloadbar()->setFraction(downloadFraction());
    m_playerPanel->downloadbar()->show();
}

void CORVANE_Radio_a::doFileComplete()
{
    m_downloadmanager->removeEventListener(Events::downloadcomplete, this, &CORVANE_Radio_a::doFileComplete);
    m_downloadmanager->removeEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_downloadmanager->removeEventListener(Events::onprogress, this, &CORVANE_Radio_a::doOnProgress);
    if (!m_datamanager->answeredInside(Events::bookmarkadded, this, &CORVANE_Radio_a::bookMarkAdded,
                                       [this] { m_datamanager->addBookmark(bookmarkFromRecord(m_playerDownload)); })) {
        // The database did not take the bookmark: nothing will end this download otherwise.
        releaseDownload();
        endPlayerDownload();
    }
}

void CORVANE_Radio_a::bookMarkAdded()
{
    m_datamanager->removeEventListener(Events::bookmarkadded, this, &CORVANE_Radio_a::bookMarkAdded);
    m_datamanager->getBookmarks();
    m_datamanager->getGUIDs();
    m_playerPanel->downbut()->show();
    m_playerPanel->downloadarea()->hide();
    releaseDownload(); // isBusy is left alone
    if (m_playerDownload.myguid() == episodes().todayGUID) {
        m_today->todaydownloadbar()->setFraction(0);
        m_today->todaydownloadbar()->hide();
        setTodayControlByFile();
    }
}

void CORVANE_Radio_a::endPlayerDownload()
{
    m_downloadmanager->removeEventListener(Events::downloadcomplete, this, &CORVANE_Radio_a::doFileComplete);
    m_downloadmanager->removeEventListener(Events::onprogress, this, &CORVANE_Radio_a::doOnProgress);
    m_downloadmanager->removeEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_playerPanel->downbut()->show();
    m_playerPanel->dlabel()->setText(QStringLiteral("DOWNLOAD"));
    m_playerPanel->downloadbar()->setFraction(0);
    m_playerPanel->downloadbar()->hide();
}
