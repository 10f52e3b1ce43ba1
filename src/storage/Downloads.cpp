#include "storage/Downloads.h"

#include "catalogue/BookmarkListRows.h"
#include "controls/CatalogueControls.h"
#include "controls/PlayerPanelControls.h"
#include "controls/ShellControls.h"
#include "controls/ShownText.h"
#include "episodes/EpisodeState.h"
#include "episodes/TextRules.h"
#include "events/EventNames.h"
#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/HttpClient.h"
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
    case DownloadErrorReason::Unplayable:
        return QStringLiteral("The episode's file arrived, but it holds no sound this app can play.");
    case DownloadErrorReason::Storage:
        return QStringLiteral("The episode could not be saved on this device.");
    case DownloadErrorReason::UnsafeGuid:
    case DownloadErrorReason::Address:
        break;
    }
    return QStringLiteral("This episode can not be downloaded.");
}

} // namespace

Downloads::Downloads(Services services, datamanager& db, downloadmanager& manager, Controls controls, DownloadsHost& host)
    : m_clock(services.clock),
      m_device(services.device),
      m_screen(services.screen),
      m_db(db),
      m_manager(manager),
      m_shell(controls.shell),
      m_today(controls.today),
      m_catalogue(controls.catalogue),
      m_panel(controls.playerPanel),
      m_host(host),
      m_orphans(db, manager, services.audioProbe, host, [this] { showAdoptedFiles(); })
{
    m_catalogue.bookmarkList()->setRoles(bookmarkListRoles());
    m_db.addEventListener(Events::bookmarksRead, this, &Downloads::enableDownloadedTab);
}

Downloads::~Downloads() = default;

void Downloads::showFailure(const QString& title, const QString& message)
{
    m_host.showFailure(title, message, QStringLiteral("OK"), {});
}

void Downloads::announceEnd(const QString& outcome, const PodcastRecord* episode)
{
    const QString title = episode ? shownText(restore_forbidden2(episode->mytitle())) : QString();
    m_shell.announcer()->announce(title.isEmpty() ? outcome : outcome + QStringLiteral(": ") + title);
}

bool Downloads::refuseForLowSpace()
{
    if (m_host.roomForDownload())
        return false;
    showFailure(QStringLiteral("Download Failed!"),
                QStringLiteral("This podcast can not be downloaded because you are low on disk space. Please free up "
                               "space to continue downloading.  "));
    return true;
}

double Downloads::downloadFraction() const
{
    // The percentage cut to its whole part; no total known counts as 0.
    const double percent = m_manager.mypercent();
    return std::isfinite(percent) ? std::trunc(percent) / 100.0 : 0.0;
}

void Downloads::releaseDownload()
{
    m_state = DownloadState{};
    if (m_playEndPending) {
        m_playEndPending = false;
        // After the download's own steps have run to their end.
        m_clock.callLater([this] { m_host.endWaitingEpisode(); });
    }
    m_host.downloadReleased();
}

void Downloads::deferPlayEnd()
{
    m_playEndPending = true;
}

bool Downloads::networkUp() const
{
    return m_host.isConnected() && (!m_device.isAvailable() || m_device.reachability().isReachable());
}

void Downloads::doFileError()
{
    // A download cut off by the network stays pending: the connectivity
    // handler restarts or resets it when the network changes, which often
    // comes a moment after the failure. A network that stays up means the
    // failure was the server's: after a grace period it ends like any other.
    if (m_state.isDownloading() && m_manager.lasterror() == DownloadErrorReason::Connection) {
        if (networkUp()) {
            m_cutOffTimer = m_clock.createTimer(false, [this] { endCutOffDownload(); });
            m_cutOffTimer->start(kCutOffGraceMs);
        }
        return;
    }
    endFailedDownload();
}

void Downloads::endCutOffDownload()
{
    // Only a download still waiting for the network, on a network that never went away.
    if (m_state.isDownloading() && networkUp())
        endFailedDownload();
}

void Downloads::endFailedDownload()
{
    m_cutOffTimer.reset();
    const std::optional<DownloadKind> kind = m_state.active;
    m_manager.removeEventListener(Events::downloaderror, this, &Downloads::doFileError);
    // An auto download runs with the download state clear; it holds no busy state to release.
    if (kind)
        m_host.setBusy(false);
    releaseDownload();
    if (kind == DownloadKind::player)
        endPlayerDownload();
    else
        endTodayDownload(); // also the auto download, which runs with the state clear
    const std::optional<PodcastRecord>& today = m_host.episodeState().todayPodcast;
    announceEnd(QStringLiteral("Download failed"), kind == DownloadKind::player ? &m_playerDownload
                                                   : today                       ? &*today
                                                                                 : nullptr);
    showFailure(QStringLiteral("Download Failed!"), downloadFailureText(m_manager.lasterror()));
}

void Downloads::failUnfetched(HttpFailureKind kind)
{
    const DownloadErrorReason reason = kind == HttpFailureKind::Network || kind == HttpFailureKind::Timeout
                                           ? DownloadErrorReason::Connection
                                       : kind == HttpFailureKind::UnsupportedUrl || kind == HttpFailureKind::Insecure
                                           ? DownloadErrorReason::Address
                                           : DownloadErrorReason::Server;
    announceEnd(QStringLiteral("Download failed"), nullptr);
    showFailure(QStringLiteral("Download Failed!"), downloadFailureText(reason));
}

void Downloads::networkChanged()
{
    m_cutOffTimer.reset();
}

void Downloads::resumeDownload()
{
    if (m_state.active == DownloadKind::today) {
        // From the beginning, with its free-space check; a refused restart ends the download.
        downloadToday();
        if (!m_manager.downloading()) {
            m_host.setBusy(false);
            releaseDownload();
            endTodayDownload();
        }
    } else if (m_state.active == DownloadKind::player) {
        resetDownloadState();
        if (m_shell.playerview()->visible())
            downloadThis();
    }
}

void Downloads::resetDownloadState()
{
    // A transfer that lived through the outage would write a file no bookmark lists.
    m_manager.cancel();
    m_host.setBusy(false);
    releaseDownload();
    endPlayerDownload();
    m_panel.downloadarea()->show();
}
