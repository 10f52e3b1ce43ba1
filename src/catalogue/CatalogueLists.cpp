#include "catalogue/CatalogueLists.h"

#include "app/Config.h"
#include "catalogue/CatalogueListsHost.h"
#include "catalogue/CatalogueRows.h"
#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "episodes/FeedFailureText.h"
#include "platform/HttpClient.h"
#include "platform/Screen.h"
#include "platform/XmlNode.h"

CatalogueLists::CatalogueLists(HttpClient& http, const Screen& screen, const Config& config,
                               CatalogueControls& controls, ShellControls& shell, CatalogueListsHost& host)
    : m_http(http)
    , m_screen(screen)
    , m_controls(controls)
    , m_shell(shell)
    , m_host(host)
    , m_demoPublisher(config.feedServerIsDemo())
    , m_held{{
          {ScreenMode::daily, shell.but4(), controls.dailyList(), controls.dailyNotice(),
           QStringLiteral("The daily list could not be loaded"), config.feedUrl(config.weekdayFeed)},
          {ScreenMode::fireside, shell.but5(), controls.firesideList(), controls.firesideNotice(),
           QStringLiteral("The Fireside list could not be loaded"), config.feedUrl(config.firesideFeed), true},
          {ScreenMode::archive, shell.but6(), controls.archiveList(), controls.archiveNotice(),
           QStringLiteral("The archive could not be loaded"), config.feedUrl(config.archiveFeed)},
      }}
{
    m_screens.add({ScreenMode::bookmark, shell.but1(), controls.bookmarkList(), [this] { m_host.loadDownloadedList(); }});
    m_screens.add({ScreenMode::today, shell.but3(), nullptr, [this] { m_host.loadTodayScreen(); }});
    for (const HeldList list : {HeldList::daily, HeldList::fireside, HeldList::archive}) {
        const Held& h = held(list);
        h.control->setRoles(catalogueRowRoles());
        m_screens.add({h.mode, h.tab, h.control, [this, list] { load(list); }, list});
    }
}

void CatalogueLists::load(HeldList list)
{
    Held& h = held(list);
    // Read even when the load is then refused.
    if (h.freshMarks)
        m_host.readDownloadedGuids();
    if (!m_host.switchFeedTab(h.mode, h.tab))
        return;
    if (!h.items.isEmpty()) {
        markDownloads(h, h.freshMarks);
        showRows(h);
        endRequest();
        return;
    }
    m_hold = 0;
    h.notice->hide();
    m_http.get(
        h.feed, [this, list](const XmlNode& root) { listHandler(list, root); },
        [this, list](const HttpFailure& failure) { listFailed(held(list), failure.kind); });
}

void CatalogueLists::retryList()
{
    const ScreenEntry* screen = m_screens.find(m_host.mode());
    if (screen && screen->held)
        load(*screen->held);
}

void CatalogueLists::listHandler(HeldList list, const XmlNode& answer)
{
    Held& h = held(list);
    h.items.clear();
    const XmlNode channel = answer.child(u"channel");
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        listFailed(h, HttpFailureKind::BadDocument);
        return;
    }
    const QList<XmlNode> items = channel.children(u"item");
    const QString maintitle = channel.child(u"title").text();
    for (const XmlNode& item : items)
        h.items.append(CatalogueItem{item, maintitle});
    markDownloads(h, false);
    // An empty answer shows the list empty instead of leaving the busy indicator up.
    showRows(h);
    m_host.setMode(h.mode);
    m_host.markListTab(h.tab);
    m_host.setBusy(false);
}

void CatalogueLists::markDownloads(Held& list, bool fileTest)
{
    for (CatalogueItem& entry : list.items) {
        const QString guid = entry.item.child(u"guid").text();
        const bool downloaded = m_host.isStoredDownload(guid) && (!fileTest || m_host.hasDownloadedFile(guid));
        entry.isDownloaded = downloaded ? QStringLiteral("true") : QStringLiteral("false");
    }
}

void CatalogueLists::showRows(const Held& list)
{
    // One model change for the whole list: the view redraws once.
    list.control->setRows(catalogueRows(list.items, m_host.heardAll(), m_screen.resolution().height()));
    m_controls.showOnly(list.control);
    // The rows show the programmes' own pictures, which are there at once:
    // every row reports its icon as it is made.
    resetRowCount(int(list.items.size()));
    for (qsizetype i = 0; i < list.items.size(); ++i)
        setOneReady();
    if (list.items.isEmpty())
        m_shell.throbber()->hide();
}

void CatalogueLists::listFailed(Held& list, HttpFailureKind kind)
{
    // The list stays empty, so its tab and the retry ask again. Its screen
    // shows with the reason, so that the tab marked and the mode name the
    // list on the screen, whose rows the row buttons look up.
    list.notice->tell(list.failedHeading, feedFailureText(kind, m_demoPublisher));
    // Offline the downloaded list keeps the screen; the notice waits on the list.
    if (m_host.isConnected()) {
        showRows(list);
        m_host.setMode(list.mode);
        m_host.markListTab(list.tab);
    }
    endRequest();
}

CatalogueLists::Held* CatalogueLists::shownList()
{
    const ScreenEntry* screen = m_screens.find(m_host.mode());
    return screen && screen->held ? &held(*screen->held) : nullptr;
}

CatalogueLists::Held* CatalogueLists::shownRowList(int index)
{
    Held* list = shownList();
    return list && index >= 0 && index < list->items.size() ? list : nullptr;
}

void CatalogueLists::playListItem(int index)
{
    if (Held* list = shownRowList(index)) {
        selectRow(*list, index);
        m_host.playEpisode(list->items.at(index).item);
    }
}

void CatalogueLists::downloadListItem(int index)
{
    // A downloaded episode is not fetched again: the transfer would delete its file.
    Held* list = shownRowList(index);
    if (list && list->items.at(index).isDownloaded != QStringLiteral("true")) {
        selectRow(*list, index);
        m_host.downloadEpisode(list->items.at(index).item);
    }
}

void CatalogueLists::selectRow(Held& list, int index)
{
    // A tap on a row's button selects the row while its request runs.
    list.control->setSelectedIndex(index);
    list.lastSelectedIndex = index;
}

void CatalogueLists::removeChosenRow()
{
    Held* list = shownList();
    if (!list)
        return;
    const int index = list->lastSelectedIndex;
    if (index >= 0 && index < list->items.size())
        list->items.removeAt(index);
    list->control->setRows(catalogueRows(list->items, m_host.heardAll(), m_screen.resolution().height()));
    list->control->setSelectedIndex(-1);
}

void CatalogueLists::refreshRows()
{
    const QHash<QString, Heard> heard = m_host.heardAll();
    for (const Held& list : m_held)
        list.control->setRows(catalogueRows(list.items, heard, m_screen.resolution().height()));
}

void CatalogueLists::clearChosenRow()
{
    for (Held& list : m_held) {
        list.control->setSelectedIndex(-1);
        list.lastSelectedIndex = -1;
    }
}

void CatalogueLists::resetRowCount(int rows)
{
    m_hold = 0;
    m_mastercount = rows;
}

void CatalogueLists::setOneReady()
{
    ++m_hold;
    if (m_hold == m_mastercount) {
        m_hold = 0;
        m_mastercount = 0;
        m_shell.throbber()->hide();
    }
}

void CatalogueLists::endRequest()
{
    m_host.setBusy(false);
    m_shell.throbber()->hide();
}
