#include "app/CORVANE_Radio_a.h"

#include "catalogue/CatalogueRows.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "platform/XmlNode.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void CORVANE_Radio_a::loadDaily()
{
    loadList(ScreenModes::daily);
}

void CORVANE_Radio_a::loadFireside()
{
    // Its marks use the downloads as they are now, even when the load is refused.
    m_datamanager->getGUIDs();
    loadList(ScreenModes::fireside);
}

void CORVANE_Radio_a::loadArchive()
{
    loadList(ScreenModes::archive);
}

void CORVANE_Radio_a::weekdayHandler(const XmlNode& answer)
{
    listHandler(ScreenModes::daily, answer);
}

void CORVANE_Radio_a::firesideHandler(const XmlNode& answer)
{
    listHandler(ScreenModes::fireside, answer);
}

void CORVANE_Radio_a::archiveHandler(const XmlNode& answer)
{
    listHandler(ScreenModes::archive, answer);
}

void CORVANE_Radio_a::loadList(const QString& mode)
{
    const ScreenEntry& screen = *m_screens.find(mode);
    if (!switchTab(mode, screen.tab, true))
        return;
    if (!screen.items->isEmpty()) {
        markDownloads(screen, screen.fileTestOnReuse);
        showListRows(screen);
        endBusy();
        return;
    }
    m_state.hold = 0;
    const auto handler = mode == ScreenModes::daily      ? &CORVANE_Radio_a::weekdayHandler
                         : mode == ScreenModes::fireside ? &CORVANE_Radio_a::firesideHandler
                                                         : &CORVANE_Radio_a::archiveHandler;
    m_platform.http.get(
        m_config.feedUrl(screen.feed), [this, handler](const XmlNode& root) { (this->*handler)(root); },
        [this](const HttpFailure&) {
            // The list stays empty, so the next tap on its tab asks again.
            endBusy();
        });
}

void CORVANE_Radio_a::listHandler(const QString& mode, const XmlNode& answer)
{
    const ScreenEntry& screen = *m_screens.find(mode);
    screen.items->clear();
    const XmlNode channel = answer.child(u"channel");
    const QList<XmlNode> items = answer.name() == QStringLiteral("rss") ? channel.children(u"item") : QList<XmlNode>();
    const QString maintitle = channel.child(u"title").text();
    for (const XmlNode& item : items)
        screen.items->append(CatalogueItem{item, maintitle});
    markDownloads(screen, false);
    // An empty answer shows the list empty instead of leaving the busy indicator up.
    showListRows(screen);
    m_state.mode = mode;
    markTab(screen.tab);
    m_state.isBusy = false;
}

void CORVANE_Radio_a::markDownloads(const ScreenEntry& screen, bool fileTest)
{
    for (CatalogueItem& entry : *screen.items) {
        const QString guid = entry.item.child(u"guid").text();
        const bool downloaded = m_datamanager->checkMatch(guid) && (!fileTest || m_downloadmanager->checkExists(guid));
        entry.isDownloaded = downloaded ? QStringLiteral("true") : QStringLiteral("false");
    }
}

void CORVANE_Radio_a::showListRows(const ScreenEntry& screen)
{
    // One model change for the whole list: the view redraws once.
    screen.list->setRows(catalogueRows(*screen.items, m_platform.screen.resolution().height()));
    m_catalogue->showOnly(screen.list);
    // The rows show the programmes' own pictures, which are there at once:
    // every row reports its icon as it is made.
    resetRowCount(int(screen.items->size()));
    for (qsizetype i = 0; i < screen.items->size(); ++i)
        setOneReady();
    if (screen.items->isEmpty())
        m_shell->throbber()->hide();
}

const ScreenEntry* CORVANE_Radio_a::shownCatalogue(int index) const
{
    const ScreenEntry* screen = m_screens.find(m_state.mode);
    if (!screen || !screen->isCatalogue() || index < 0 || index >= screen->items->size())
        return nullptr;
    return screen;
}

void CORVANE_Radio_a::playListItem(int index)
{
    if (const ScreenEntry* screen = shownCatalogue(index)) {
        selectListRow(*screen, index);
        requestPlay(screen->items->at(index).item);
    }
}

void CORVANE_Radio_a::downloadListItem(int index)
{
    if (const ScreenEntry* screen = shownCatalogue(index)) {
        selectListRow(*screen, index);
        requestDownload(screen->items->at(index).item);
    }
}

void CORVANE_Radio_a::selectListRow(const ScreenEntry& screen, int index)
{
    // A tap on a row's button selects the row while its request runs.
    screen.list->setSelectedIndex(index);
    *screen.lastSelectedIndex = index;
}
