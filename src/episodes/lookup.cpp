#include "app/CORVANE_Radio_a.h"

#include "episodes/RecordBuilding.h"
#include "events/EventNames.h"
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
    // Percent-encoding leaves dots as they are, so "." and ".." would be resolved as path steps
    // and ask for another resource.
    return !guid.isEmpty() && guid != QStringLiteral(".") && guid != QStringLiteral("..");
}

} // namespace

// The play mode must be set before lookUp, because guidHandler derives the forced download from it
// when the answer comes.
void CORVANE_Radio_a::requestPlay(const XmlNode& item)
{
    m_state.isBusy = true;
    m_episodes.playMode = PlayMode::play;
    lookUp(item.child(u"guid").text());
}

void CORVANE_Radio_a::requestDownload(const XmlNode& item)
{
    m_state.isBusy = true;
    m_episodes.playMode = PlayMode::playanddown;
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
    // The lookup path begins with a slash, so a base ending in "/api//" is cut to "/api" to avoid
    // doubled slashes.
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
    // Strict parsing makes a malformed address an invalid QUrl instead of letting Qt repair it
    // into a different one.
    m_platform.http.get(
        QUrl(m_episodes.currentGUIDURL, QUrl::StrictMode), [this](const XmlNode& root) { guidHandler(root); },
        [this](const HttpFailure&) {
            // Nothing opens; the tabs must not stay blocked.
            endBusy();
        });
}

void CORVANE_Radio_a::guidHandler(const XmlNode& answer)
{
    const XmlNode channel = answer.child(u"channel");
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        endBusy();
        return;
    }
    const QList<XmlNode> items = channel.children(u"item");
    if (!items.isEmpty()) {
        const XmlNode& item = items.first();
        const QString forceDownload = m_episodes.playMode == PlayMode::play ? QStringLiteral("false") : QStringLiteral("true");
        m_episodes.currentGUID = item.child(u"guid").text();
        m_chapters.setChapterArray({});
        // A chapter list needs at least two chapters. With none or one the episode counts as not
        // playable, and the chosen podcast is replaced by a record holding nothing but the
        // forceDownload value.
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
    // Reached by playable, unplayable and empty answers alike; just the malformed ones return
    // earlier.
    m_state.isBusy = false;
}

void CORVANE_Radio_a::takeNotPlayablePath()
{
    const ScreenEntry* screen = screens().find(m_state.mode);
    if (screen && screen->mode == ScreenModes::today) {
        m_shell->refreshview()->hide();
        screen->tab->setMode(TabMode::selected);
        m_catalogue->showOnly();
        m_shell->throbber()->hide();
        rereadBookmarks();
    } else if (screen && screen->mode == ScreenModes::bookmark) {
        // The lookup that led here is over: the list may load again.
        m_state.isBusy = false;
        loadBookMarks();
    } else if (screen) {
        // A catalogue list drops the row that cannot be played.
        removeChosenRow();
        rereadBookmarks();
        m_shell->throbber()->hide();
    }
    m_datamanager->getGUIDs();
}

void CORVANE_Radio_a::rereadBookmarks()
{
    // The listener is attached before the request, so an answer dispatched inside the call is not
    // missed.
    m_datamanager->addEventListener(Events::bookmarksRead, this, &CORVANE_Radio_a::onMyReRead);
    m_datamanager->getBookmarks();
}
