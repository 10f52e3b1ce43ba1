#include "app/CORVANE_Radio_a.h"

#include "catalogue/CatalogueRows.h"
#include "episodes/RecordBuilding.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/XmlNode.h"
#include "storage/datamanager.h"

#include <QUrl>

namespace {

const QString kLookupPath = QStringLiteral("/RSS/radio/podcast/guid/");

// A GUID that cannot be one path segment names no episode.
bool isLookupSegment(const QString& guid)
{
    return !guid.isEmpty() && guid != QStringLiteral(".") && guid != QStringLiteral("..");
}

} // namespace

void CORVANE_Radio_a::requestPlay(const XmlNode& item)
{
    m_state.isBusy = true;
    m_episodes.playMode = QStringLiteral("play");
    lookUp(item.child(u"guid").text());
}

void CORVANE_Radio_a::requestDownload(const XmlNode& item)
{
    m_state.isBusy = true;
    m_episodes.playMode = QStringLiteral("playanddown");
    lookUp(item.child(u"guid").text());
}

void CORVANE_Radio_a::requestLocalPlay(const BookmarkRow& row)
{
    m_state.isBusy = true;
    m_episodes.chosenPodcast = recordFromBookmark(row);
    m_player->setIsLocal(true);
    playerInit();
}

void CORVANE_Radio_a::lookUp(const QString& guid)
{
    // The GUID travels as one percent-encoded path segment, so it can never
    // change which resource is asked for; an ordinary GUID is unchanged.
    QString base = m_config.feedServerBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    m_episodes.currentGUIDURL = base + kLookupPath + QString::fromLatin1(QUrl::toPercentEncoding(guid));
    if (!isLookupSegment(guid)) {
        takeNotPlayablePath();
        m_state.isBusy = false;
        return;
    }
    loadGUID();
}

void CORVANE_Radio_a::loadGUID()
{
    m_platform.http.get(
        QUrl(m_episodes.currentGUIDURL, QUrl::StrictMode), [this](const XmlNode& root) { guidHandler(root); },
        [this](const HttpFailure&) {
            // Nothing opens; the tabs must not stay blocked.
            m_state.isBusy = false;
            m_shell->throbber()->hide();
        });
}

void CORVANE_Radio_a::guidHandler(const XmlNode& answer)
{
    const XmlNode channel = answer.child(u"channel");
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        m_state.isBusy = false;
        m_shell->throbber()->hide();
        return;
    }
    const QList<XmlNode> items = channel.children(u"item");
    if (!items.isEmpty()) {
        const XmlNode& item = items.first();
        const QString forceDownload = m_episodes.playMode == QStringLiteral("play") ? QStringLiteral("false") : QStringLiteral("true");
        m_episodes.currentGUID = item.child(u"guid").text();
        m_episodes.chapterArray.clear();
        if (feedChapters(item).size() >= 2) {
            m_episodes.chosenPodcast = recordFromLookupItem(channel, item, forceDownload);
            m_player->setIsLocal(false);
            // Member-only episodes are never played through the lookup, for any user.
            if (!item.child(u"link").text().contains(m_config.memberServerBase))
                playerInit();
            else
                takeNotPlayablePath();
        } else {
            PodcastRecord::Fields onlyForce;
            onlyForce.forceDownload = forceDownload;
            m_episodes.chosenPodcast = PodcastRecord(onlyForce);
            takeNotPlayablePath();
        }
    }
    m_state.isBusy = false;
}

void CORVANE_Radio_a::takeNotPlayablePath()
{
    const QString& mode = m_state.mode;
    const auto dropSelected = [this](QList<CatalogueItem>& array, int index, ListControl* list) {
        if (index >= 0 && index < array.size())
            array.removeAt(index);
        list->setRows(catalogueRows(array));
        list->setSelectedIndex(-1);
        rereadBookmarks();
        m_shell->throbber()->hide();
    };
    if (mode == QStringLiteral("today")) {
        m_shell->refreshview()->hide();
        m_shell->but3()->setMode(QStringLiteral("selected"));
        m_catalogue->showOnly();
        m_shell->throbber()->hide();
        rereadBookmarks();
    } else if (mode == QStringLiteral("bookmark")) {
        loadBookMarks();
    } else if (mode == QStringLiteral("fireside")) {
        dropSelected(m_catalogueState.firesideArray, m_catalogueState.lastSelectedFiresideIndex, m_catalogue->firesideList());
    } else if (mode == QStringLiteral("archive")) {
        dropSelected(m_catalogueState.archiveArray, m_catalogueState.lastSelectedArchiveIndex, m_catalogue->archiveList());
    } else if (mode == QStringLiteral("daily")) {
        dropSelected(m_catalogueState.weekdayArray, m_catalogueState.lastSelectedDailyIndex, m_catalogue->dailyList());
    }
    m_datamanager->getGUIDs();
}

void CORVANE_Radio_a::rereadBookmarks()
{
    m_datamanager->addEventListener(QStringLiteral("bookmarksRead"), this, &CORVANE_Radio_a::onMyReRead);
    m_datamanager->getBookmarks();
}
