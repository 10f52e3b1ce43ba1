#include "app/CORVANE_Radio_a.h"

#include "platform/DeviceServices.h"
#include "platform/Platform.h"
#include "platform/Reachability.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void CORVANE_Radio_a::loadData(bool wasPlaying)
{
    m_today->buttonback()->hide();
    m_shell->throbber()->show();
    for (ListControl* list : m_catalogue->lists())
        list->setSelectedIndex(-1);
    m_downloadmanager->checkDirectory();
    m_state.isBusy = false;

    if (m_state.lastmode == ScreenModes::today) {
        markTab(m_shell->but3());
        m_shell->refreshview()->hide();
        m_catalogue->showOnly();
        m_shell->throbber()->hide();
        rereadBookmarks();
    } else if (const ScreenEntry* list = screens().find(m_state.lastmode); list && list->isCatalogue()) {
        list->load();
    }
    m_datamanager->getGUIDs();

    if (!wasPlaying && !m_state.isConnected && !m_shell->playerview()->visible()) {
        showDownloadsOffline();
    } else if (wasPlaying && !m_state.isConnected) {
        showFailure(QStringLiteral("Connection lost!"),
                    QStringLiteral("Playing was interrupted because your connection was lost while the podcast was streaming. "
                                   "Once your internet connection returns normal functionality will resume."));
    }
}

void CORVANE_Radio_a::onNetworkChanged()
{
    m_downloads.networkChanged();
    m_shell->refreshview()->hide();
    m_shell->settingsview()->hide();
    m_shell->but2()->setMode(TabMode::unselected);

    if (m_platform.device.reachability().isReachable()) {
        setScreenMode(true);
        showLastFeedTab();
        setScreenMode(true);
        rereadBookmarks();
        // A start offline left its orphan files' stand-ins to be looked up now.
        lookUpOrphanFiles();
        if (m_account.state().firstRun) {
            if (!m_account.state().userCheckComplete)
                checkFirstRun();
            // No announcement fetched yet: the ticker starts again with the built-in list.
            if (m_ticker2.announcementArray().isEmpty())
                m_ticker2.openTicker(tickers(), 0xFFFFFF, 0xFFCC66, 80, 15000, 100);
        }
        if (m_ticker2.announcementArray().isEmpty())
            gettickers();
        m_downloads.resumeDownload();
        return;
    }

    // While the player shows, the player's own close tells the user.
    if (!m_shell->playerview()->visible())
        showFailure(QStringLiteral("No Connection Found!"), offlineDescriptionText());
    setScreenMode(false);
    if (m_shell->playerview()->visible() && !m_player->isLocal()) {
        // A stream that still buffers cannot go on; one that has arrived plays to its end.
        if (m_player->isBuffering())
            closePlayerAfterLostConnection();
        else
            loadData(false);
    }
    showDownloadsOffline();
}

void CORVANE_Radio_a::showDownloadsOffline()
{
    markTab(m_shell->but1());
    m_catalogue->showOnly(m_catalogue->bookmarkList());
    readServicemarks();
    m_shell->throbber()->hide();
    m_shell->refreshview()->hide();
}

void CORVANE_Radio_a::showLastFeedTab()
{
    const ScreenEntry* screen = screens().find(m_state.lastmode);
    if (!screen)
        return;
    // A list shows what it already holds; only a missing today's programme is asked for.
    if (screen->mode == ScreenModes::today && !episodes().todayPodcast) {
        m_shell->throbber()->show();
        requestToday();
    }
    m_state.mode = screen->mode;
    markTab(screen->tab);
    m_shell->refreshview()->hide();
    m_catalogue->showOnly(screen->list);
}

