/*
 * Takes the episode chosen in the player from the download request to a stored bookmark.
 * downloadThis hooks listeners to the manager and starts the transfer. Progress events move the
 * bar, completion asks the database for a bookmark, and the database's answer finishes the job.
 * m_playerDownload carries the record across these steps.
 */
#include "storage/Downloads.h"

#include "controls/PlayerPanelControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "episodes/RecordBuilding.h"
#include "events/EventNames.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void Downloads::downloadThis()
{
    if (!m_host.isConnected()) {
        showFailure(QStringLiteral("No Internet Detected!"), QStringLiteral("You must be connected to the internet to download.  "));
        return;
    }
    if (refuseForLowSpace())
        return;
    // The manager carries one transfer: starting this one ends a running today
    // download, which must not keep its listeners or its busy look.
    if (m_manager.downloading()) {
        // Must come before the listeners below are added: it removes doFileError from
        // downloaderror, the same pair this download registers.
        endTodayDownload();
        m_host.setBusy(false);
    }
    m_state.active = DownloadKind::player;
    m_panel.downbut()->hide();
    m_panel.dlabel()->setText(QStringLiteral("DOWNLOADING"));
    m_manager.addEventListener(Events::downloadcomplete, this, &Downloads::doFileComplete);
    m_manager.addEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_manager.addEventListener(Events::onprogress, this, &Downloads::doOnProgress);
    // Kept as a separate record because the bookmark and the closing announcement need it after
    // the transfer, when another episode may have been chosen.
    m_playerDownload = m_host.episodeState().chosenPodcast;
    m_manager.createLoader(m_playerDownload.mylink(), m_playerDownload.myguid());
}

void Downloads::doOnProgress()
{
    m_panel.downloadbar()->setFraction(downloadFraction());
    m_panel.downloadbar()->show();
}

void Downloads::doFileComplete()
{
    m_manager.removeEventListener(Events::downloadcomplete, this, &Downloads::doFileComplete);
    m_manager.removeEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_manager.removeEventListener(Events::onprogress, this, &Downloads::doOnProgress);
    // From here bookMarkAdded finishes the download; a false result means that it will not, so the
    // cleanup happens here.
    if (!m_db.answeredInside(Events::bookmarkadded, this, &Downloads::bookMarkAdded,
                             [this] { m_db.addBookmark(bookmarkFromRecord(m_playerDownload)); })) {
        // The database did not take the bookmark: nothing will end this download otherwise.
        releaseDownload();
        endPlayerDownload();
    }
}

void Downloads::bookMarkAdded()
{
    m_db.removeEventListener(Events::bookmarkadded, this, &Downloads::bookMarkAdded);
    m_db.getBookmarks();
    m_db.getGUIDs();
    m_panel.downbut()->show();
    m_panel.downloadarea()->hide();
    releaseDownload(); // isBusy is left alone
    announceEnd(QStringLiteral("Download finished"), &m_playerDownload);
    // The player may have fetched today's episode, in which case the today view must also show
    // that the file is there.
    if (m_playerDownload.myguid() == m_host.episodeState().todayGUID) {
        m_today.todaydownloadbar()->setFraction(0);
        m_today.todaydownloadbar()->hide();
        setTodayControlByFile();
    }
}

// Resets the listeners and the panel only; releasing the download is left to the caller, as
// doFileComplete does just before.
void Downloads::endPlayerDownload()
{
    m_manager.removeEventListener(Events::downloadcomplete, this, &Downloads::doFileComplete);
    m_manager.removeEventListener(Events::onprogress, this, &Downloads::doOnProgress);
    m_manager.removeEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_panel.downbut()->show();
    m_panel.dlabel()->setText(QStringLiteral("DOWNLOAD"));
    m_panel.downloadbar()->setFraction(0);
    m_panel.downloadbar()->hide();
}
