#include "episodes/EpisodeLookup.h"

#include "app/Config.h"
#include "episodes/RecordBuilding.h"
#include "platform/HttpClient.h"
#include "platform/XmlNode.h"

#include <QUrl>

#include <utility>

namespace {

const QString kLookupPath = QStringLiteral("/RSS/radio/podcast/guid/");

// A GUID that cannot be one path segment names no episode.
bool isLookupSegment(const QString& guid)
{
    return !guid.isEmpty() && guid != QStringLiteral(".") && guid != QStringLiteral("..");
}

} // namespace

EpisodeLookup::EpisodeLookup(HttpClient& http, const Config& config, EpisodeLookupHost& host)
    : m_http(http), m_config(config), m_host(host)
{
}

void EpisodeLookup::requestPlay(const XmlNode& item)
{
    m_host.setBusy(true);
    lookUp(item.child(u"guid").text(), PlayMode::play);
}

void EpisodeLookup::requestDownload(const XmlNode& item)
{
    m_host.setBusy(true);
    lookUp(item.child(u"guid").text(), PlayMode::playanddown);
}

void EpisodeLookup::requestLocalPlay(const BookmarkRow& row)
{
    m_host.setBusy(true);
    m_state.chosenPodcast = recordFromBookmark(row);
    m_host.setPlayerLocal(true);
    m_host.openPlayer();
}

void EpisodeLookup::lookUp(const QString& guid, PlayMode mode)
{
    m_state.playMode = mode;
    m_state.currentGUIDURL = lookupAddress(guid);
    if (!isLookupSegment(guid)) {
        takeNotPlayablePath();
        m_host.setBusy(false);
        m_host.lookupEnded();
        return;
    }
    loadGUID();
}

QString EpisodeLookup::lookupAddress(const QString& guid) const
{
    // The GUID travels as one percent-encoded path segment, so it can never
    // change which resource is asked for; an ordinary GUID is unchanged.
    QString base = m_config.feedServerBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + kLookupPath + QString::fromLatin1(QUrl::toPercentEncoding(guid));
}

void EpisodeLookup::fetchRecord(const QString& guid, RecordHandler done)
{
    if (!isLookupSegment(guid)) {
        done(std::nullopt);
        return;
    }
    // Only the handler is captured: it alone knows whether a late answer still has anyone to tell.
    m_http.get(
        QUrl(lookupAddress(guid), QUrl::StrictMode),
        [guid, done](const XmlNode& root) {
            const XmlNode channel = root.child(u"channel");
            const XmlNode item = channel.child(u"item");
            // An item of another episode is not this file's record.
            if (root.name() != QStringLiteral("rss") || item.isNull() || item.child(u"guid").text() != guid)
                done(std::nullopt);
            else
                done(recordFromLookupItem(channel, item, QStringLiteral("false")));
        },
        [done](const HttpFailure&) { done(std::nullopt); });
}

void EpisodeLookup::loadGUID()
{
    m_http.get(
        QUrl(m_state.currentGUIDURL, QUrl::StrictMode), [this](const XmlNode& root) { guidHandler(root); },
        [this](const HttpFailure& failure) {
            // Nothing opens; the tabs must not stay blocked.
            m_host.endRequest();
            m_host.lookupEnded();
            if (m_state.playMode == PlayMode::playanddown)
                m_host.downloadNotFetched(failure.kind);
        });
}

void EpisodeLookup::guidHandler(const XmlNode& answer)
{
    const XmlNode channel = answer.child(u"channel");
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        m_host.endRequest();
        m_host.lookupEnded();
        if (m_state.playMode == PlayMode::playanddown)
            m_host.downloadNotFetched(HttpFailureKind::BadDocument);
        return;
    }
    const QList<XmlNode> items = channel.children(u"item");
    if (!items.isEmpty()) {
        const XmlNode& item = items.first();
        // The record's own flag, as it is stored.
        const QString forceDownload = m_state.playMode == PlayMode::play ? QStringLiteral("false") : QStringLiteral("true");
        m_state.currentGUID = item.child(u"guid").text();
        m_host.emptyChapterArray();
        if (feedChapters(item).size() >= 2) {
            m_state.chosenPodcast = recordFromLookupItem(channel, item, forceDownload);
            m_host.setPlayerLocal(false);
            // Member-only episodes are never played through the lookup, for any user.
            if (!item.child(u"link").text().contains(m_config.memberServerBase))
                m_host.openPlayer();
            else
                takeNotPlayablePath();
        } else {
            PodcastRecord::Fields onlyForce;
            onlyForce.forceDownload = forceDownload;
            m_state.chosenPodcast = PodcastRecord(onlyForce);
            takeNotPlayablePath();
        }
    }
    m_host.setBusy(false);
    m_host.lookupEnded();
}

void EpisodeLookup::takeNotPlayablePath()
{
    switch (m_host.mode()) {
    case ScreenMode::today:
        m_host.returnToToday();
        m_host.rereadDownloads();
        break;
    case ScreenMode::bookmark:
        // The lookup that led here is over: the list may load again.
        m_host.setBusy(false);
        m_host.reloadDownloadedList();
        break;
    case ScreenMode::daily:
    case ScreenMode::fireside:
    case ScreenMode::archive:
        m_host.dropChosenEntry();
        m_host.rereadDownloads();
        m_host.hideThrobber();
        break;
    }
    m_host.rereadGUIDs();
}

void EpisodeLookup::takeToday(PodcastRecord chosen, PodcastRecord today)
{
    m_state.currentGUID = m_state.todayGUID = today.myguid();
    m_state.chosenPodcast = std::move(chosen);
    m_state.todayPodcast = std::move(today);
}
