#include "app/CORVANE_Radio_a.h"

#include "episodes/RecordBuilding.h"
#include "events/EventNames.h"
#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/Platform.h"
#include "platform/Reachability.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <cmath>

namespace {

// What a failed download tells the user, by why it failed.
QString downloadFailureText(std::optional<DownloadErrorReason> reason)
{
    switch (reason.value_or(DownloadErrorReason::Address)) {
    case DownloadErrorReason::Connection:
        return QStringLiteral("The server could not be reached, or the connection ended before the episode had arrived. "
                              "Please try again later.");
    case DownloadErrorReason::Server:
        return QStringLiteral("The server did not send the episode's audio. Please try again later.");
    case DownloadErrorReason::Storage:
        return QStringLiteral("The episode could not be saved on this device.");
    case DownloadErrorReason::UnsafeGuid:
    case DownloadErrorReason::Address:
        break;
    }
    return QStringLiteral("This episode can not be downloaded.");
}

} // namespace

bool CORVANE_Radio_a::refuseForLowSpace()
{
    if (hasRoomForDownload())
        return false;
    showFailure(QStringLiteral("Download Failed!"),
                QStringLiteral("This podcast can not be downloaded because you are low on disk space. Please free up "
                               "space to continue downloading.  "));
    return true;
}

double CORVANE_Radio_a::downloadFraction() const
{
    // The percentage cut to its whole part; no total known counts as 0.
    const double percent = m_downloadmanager->mypercent();
    return std::isfinite(percent) ? std::trunc(percent) / 100.0 : 0.0;
}

void CORVANE_Radio_a::releaseDownload()
{
    m_downloads = DownloadState{};
    if (m_playEndPending) {
        m_playEndPending = false;
        // After the download's own steps have run to their end.
        m_platform.clock.callLater([this] { doPlayComplete(); });
    }
    m_sleep.downloadReleased();
}

bool CORVANE_Radio_a::networkUp() const
{
    DeviceServices& device = m_platform.device;
    return m_state.isConnected && (!device.isAvailable() || device.reachability().isReachable());
}

void CORVANE_Radio_a::downloadToday()
{
    if (refuseForLowSpace())
        return;
    if (!episodes().todayPodcast)
        return; // no today feed yet: there is nothing to fetch
    m_downloads.downloadInProgress = true;
    m_downloads.downloadType = DownloadType::today;
    m_downloadmanager->addEventListener(Events::todaydownloadcomplete, this, &CORVANE_Radio_a::doTodayFileComplete);
    m_downloadmanager->addEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_downloadmanager->addEventListener(Events::ontodayprogress, this, &CORVANE_Radio_a::doOnTodayProgress);
    m_today->todaydownloadbar()->show();
    m_downloadmanager->createTodayLoader(episodes().todayPodcast->mylink(), episodes().todayGUID);
    m_state.isBusy = true;
    m_downloads.isDownloading = true;
}

void CORVANE_Radio_a::doOnTodayProgress()
{
    m_today->todaydownloadbar()->setFraction(downloadFraction());
    m_today->todaydownloadbar()->show();
    setTodayControl(QStringLiteral("DOWNLOADING"));
    m_today->playTodayButton()->hide();
}

void CORVANE_Radio_a::doTodayFileComplete()
{
    m_state.firstLoad = false;
    m_shell->footer()->setText(copyrightLine());
    m_downloadmanager->removeEventListener(Events::todaydownloadcomplete, this, &CORVANE_Radio_a::doTodayFileComplete);
    m_downloadmanager->removeEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_downloadmanager->removeEventListener(Events::ontodayprogress, this, &CORVANE_Radio_a::doOnTodayProgress);
    if (!episodes().todayPodcast)
        return;
    if (!m_datamanager->answeredInside(Events::bookmarkadded, this, &CORVANE_Radio_a::todayBookMarkAdded,
                                       [this] { m_datamanager->addBookmark(bookmarkFromRecord(*episodes().todayPodcast)); })) {
        // The database did not take the bookmark: nothing will end this download otherwise.
        releaseDownload();
        m_state.isBusy = false;
        endTodayDownload();
    }
}

void CORVANE_Radio_a::todayBookMarkAdded()
{
    m_datamanager->removeEventListener(Events::bookmarkadded, this, &CORVANE_Radio_a::todayBookMarkAdded);
    m_datamanager->getBookmarks();
    m_datamanager->getGUIDs();
    m_today->todaydownloadbar()->setFraction(0);
    m_today->todaydownloadbar()->hide();
    setTodayControlByFile();
    m_today->playTodayButton()->show();
    m_shell->footer()->setText(copyrightLine());
    m_state.firstLoad = false;
    releaseDownload();
    m_state.isBusy = false;
}

void CORVANE_Radio_a::doFileError()
{
    // A download cut off by the network stays pending: the connectivity
    // handler restarts or resets it when the network changes, which often
    // comes a moment after the failure. A network that stays up means the
    // failure was the server's: after a grace period it ends like any other.
    if (m_downloads.downloadInProgress && m_downloadmanager->lasterror() == DownloadErrorReason::Connection) {
        if (networkUp()) {
            m_cutOffTimer = m_platform.clock.createTimer(false, [this] { endCutOffDownload(); });
            m_cutOffTimer->start(kCutOffGraceMs);
        }
        return;
    }
    endFailedDownload();
}

void CORVANE_Radio_a::endCutOffDownload()
{
    // Only a download still waiting for the network, on a network that never went away.
    if (m_downloads.downloadInProgress && networkUp())
        endFailedDownload();
}

void CORVANE_Radio_a::endFailedDownload()
{
    m_cutOffTimer.reset();
    const bool player = m_downloads.downloadType == DownloadType::player;
    m_downloadmanager->removeEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    // An auto download runs with the download state clear; it holds no busy state to release.
    if (m_downloads.downloadType != DownloadType::none)
        m_state.isBusy = false;
    releaseDownload();
    if (player)
        endPlayerDownload();
    else
        endTodayDownload(); // also the auto download, which runs with the state clear
    showFailure(QStringLiteral("Download Failed!"), downloadFailureText(m_downloadmanager->lasterror()));
}

void CORVANE_Radio_a::endTodayDownload()
{
    m_downloadmanager->removeEventListener(Events::todaydownloadcomplete, this, &CORVANE_Radio_a::doTodayFileComplete);
    m_downloadmanager->removeEventListener(Events::ontodayprogress, this, &CORVANE_Radio_a::doOnTodayProgress);
    m_downloadmanager->removeEventListener(Events::downloaderror, this, &CORVANE_Radio_a::doFileError);
    m_today->todaydownloadbar()->setFraction(0);
    m_today->todaydownloadbar()->hide();
    if (episodes().todayPodcast) {
        setTodayControlByFile();
        m_today->playTodayButton()->show();
        m_shell->footer()->setText(copyrightLine());
    }
}
