/*
 * Keeps the screens in step with the network. A change enters through onNetworkChanged, which asks
 * for the current state and then either restores the last feed tab and restarts waiting work, or
 * shows the downloaded episodes. The return from the player enters through loadData, which the
 * offline branch also uses. Both rely on m_isConnected, so setScreenMode has to run before
 * loadData decides on its fallback.
 */
#include "app/Connectivity.h"

#include "catalogue/ScreenTable.h"
#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "platform/Reachability.h"

QString offlineDescriptionText()
{
    return QStringLiteral(
        "You are currently not connected to the internet. While offline, only your downloaded podcasts are available for "
        "listening. Once your internet connection returns normal functionality will resume.");
}

Connectivity::Connectivity(Reachability& reachability, Controls controls, ConnectivityHost& host)
    : m_reachability(reachability),
      m_shell(controls.shell),
      m_today(controls.today),
      m_catalogue(controls.catalogue),
      m_host(host)
{
}

QString Connectivity::screenMode() const
{
    return m_isConnected ? QStringLiteral("online") : QStringLiteral("offline");
}

void Connectivity::setScreenMode(bool connected)
{
    // Compared before the flag is overwritten. The offline view is set on every call, but the host
    // hears only of a real change; as the flag starts out true, a first call with true sends no
    // notice.
    const bool changed = m_isConnected != connected;
    m_isConnected = connected;
    m_shell.offlineview()->setVisible(!connected);
    if (changed)
        m_host.connectionChanged();
}

void Connectivity::onNetworkChanged()
{
    // Downloads are told before the branch because they need to hear of a change in either
    // direction.
    m_host.downloadsNetworkChanged();
    m_host.closePanels();

    if (m_reachability.isReachable()) {
        setScreenMode(true);
        showLastFeedTab();
        setScreenMode(true);
        m_host.rereadDownloads();
        m_host.lookUpOrphanFilesOnline();
        if (m_host.firstRun()) {
            if (!m_host.userCheckComplete())
                m_host.startFirstRunCheck();
            // No announcement fetched yet: the ticker starts again with the built-in list.
            if (!m_host.announcementsFetched())
                m_host.openBuiltinTicker();
        }
        // This stands outside the first-run block, so a later run without announcements also
        // fetches them; on a first run the built-in ticker is opened before the fetch starts.
        if (!m_host.announcementsFetched())
            m_host.fetchAnnouncements();
        m_host.resumeDownload();
        return;
    }

    // While the player shows, the player's own close tells the user.
    if (!m_host.playerShown())
        showFailure(QStringLiteral("No Connection Found!"), offlineDescriptionText());
    // Must come before loadData, which reads the flag to choose its ending.
    setScreenMode(false);
    if (m_host.playerShown() && !m_host.playingDownloadedFile()) {
        // A stream that still buffers cannot go on; one that has arrived plays to its end.
        if (m_host.streamBuffering())
            m_host.closeLostStream();
        else
            loadData(false);
    }
    // Runs in every offline case. With the player still showing, loadData(false) takes neither of
    // its final branches, so the downloaded list is put in place here.
    showDownloadsOffline();
}

void Connectivity::loadData(bool wasPlaying)
{
    m_today.buttonback()->hide();
    m_shell.throbber()->show();
    for (ListControl* list : m_catalogue.lists())
        list->setSelectedIndex(-1);
    m_host.rescanDownloadedFiles();
    m_host.setBusy(false);

    const ScreenMode lastmode = m_host.lastmode();
    if (lastmode == ScreenMode::today) {
        m_host.selectTab(m_shell.but3());
        m_shell.refreshview()->hide();
        m_catalogue.showOnly();
        m_shell.throbber()->hide();
        m_host.rereadDownloads();
    } else if (const ScreenEntry* list = m_host.screenTable().find(lastmode); list && list->isCatalogue()) {
        list->load();
    }
    m_host.rereadGUIDs();

    // While connected, neither branch applies. Offline, an ordinary return switches to the
    // downloads, whereas a stream that was cut off gets only the notice here.
    if (!wasPlaying && !m_isConnected && !m_host.playerShown()) {
        showDownloadsOffline();
    } else if (wasPlaying && !m_isConnected) {
        showFailure(QStringLiteral("Connection lost!"),
                    QStringLiteral("Playing was interrupted because your connection was lost while the podcast was streaming. "
                                   "Once your internet connection returns normal functionality will resume."));
    }
}

void Connectivity::showLastFeedTab()
{
    // The table may have no entry for the last mode; the screen then stays as it is.
    const ScreenEntry* screen = m_host.screenTable().find(m_host.lastmode());
    if (!screen)
        return;
    // A list shows what it already holds; only a missing today's programme is asked for.
    if (screen->mode == ScreenMode::today && !m_host.episodeState().todayPodcast) {
        m_shell.throbber()->show();
        m_host.requestTodayFeed();
    }
    m_host.setMode(screen->mode);
    m_host.selectTab(screen->tab);
    m_shell.refreshview()->hide();
    m_catalogue.showOnly(screen->list);
}

void Connectivity::showDownloadsOffline()
{
    m_host.selectTab(m_shell.but1());
    m_catalogue.showOnly(m_catalogue.bookmarkList());
    m_host.readOfflineDownloads();
    m_shell.throbber()->hide();
    m_shell.refreshview()->hide();
}

void Connectivity::showFailure(const QString& title, const QString& message)
{
    // Dismissing it does nothing further.
    m_host.showFailure(title, message, QStringLiteral("OK"), {});
}
