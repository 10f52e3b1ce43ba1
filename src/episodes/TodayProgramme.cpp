/*
 * Fetches today's feed, puts its first item on the today screen and, when the settings ask for it,
 * starts the automatic download. requestToday() passes the answer to todayHandler(), which hands
 * the records to the lookup before it fills the screen, because later steps read the GUIDs back
 * from the lookup's state. The busy state, dialogs, tabs and the download itself are reached
 * through the host. A good answer, a malformed one and a failed request all end the request, so
 * the tabs are freed in each case.
 */
#include "episodes/TodayProgramme.h"

#include "app/Config.h"
#include "controls/FontSizes.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeLookup.h"
#include "episodes/FeedFailureText.h"
#include "episodes/RecordBuilding.h"
#include "episodes/TextRules.h"
#include "platform/HttpClient.h"
#include "platform/XmlNode.h"

// Only references are kept, so everything passed in must outlive this object.
TodayProgramme::TodayProgramme(HttpClient& http, const Config& config, TodayControls& today, Label& footer,
                               const FontSizes& fonts, EpisodeLookup& lookup, TodayProgrammeHost& host)
    : m_http(http), m_config(config), m_today(today), m_footer(footer), m_fonts(fonts), m_lookup(lookup), m_host(host)
{
}

// Does not set the busy state itself: the caller does, as retryToday() shows, and the answer or
// the failure ends it.
void TodayProgramme::requestToday()
{
    m_today.todayNotice()->hide();
    m_http.get(
        m_config.feedUrl(m_config.todayFeed), [this](const XmlNode& root) { todayHandler(root); },
        [this](const HttpFailure& failure) {
            // A failed feed must not leave the tabs blocked; the screen keeps what it showed.
            m_host.endRequest();
            showTodayFailure(failure.kind);
        });
}

void TodayProgramme::showTodayFailure(HttpFailureKind kind)
{
    // A screen that shows today's programme keeps it; an empty one says what failed.
    if (!m_lookup.state().todayPodcast)
        m_today.todayNotice()->tell(QStringLiteral("Today's programme could not be loaded"),
                                    feedFailureText(kind, m_config.feedServerIsDemo()));
}

void TodayProgramme::retryToday()
{
    // A retry pressed while a request or a download runs is dropped, not queued.
    if (!m_host.beginRequest())
        return;
    requestToday();
}

void TodayProgramme::todayHandler(const XmlNode& answer)
{
    const XmlNode channel = answer.child(u"channel");
    // A channel without items still passes: the footer is updated and the request ends, but the
    // episode texts stay as they were.
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        m_host.endRequest();
        showTodayFailure(HttpFailureKind::BadDocument);
        return;
    }
    // Set before the auto-download step, which replaces this line with its progress text.
    m_footer.setText(m_host.copyrightText());

    const QList<XmlNode> items = channel.children(u"item");
    if (!items.isEmpty()) {
        const XmlNode& item = items.first();
        // Two records of the same item: the first carries "false" as forceDownload, the second,
        // today's own, leaves it empty.
        m_lookup.takeToday(recordFromTodayItem(channel, item, QStringLiteral("false")),
                           recordFromTodayItem(channel, item, QString()));
        m_host.emptyChapterArray();
        m_today.todayDescription()->setText(restore_forbidden(item.child(u"description").text()));
        m_today.playlabel3()->setText(restore_forbidden2(item.child(u"title").text()));
        showHeard();
        // An auto download that did not start leaves the screen as without one: something to press.
        if (!autoDownload(item)) {
            setTodayControlByFile();
            m_today.playTodayButton()->show();
        }
    }

    m_host.endRequest();
    if (m_host.mode() == ScreenMode::today)
        m_host.markTodayTab();
    // Cleared only after autoDownload() has read it. A feed without items uses up the first load
    // too; a failed or malformed one returns earlier and does not.
    m_host.clearFirstLoad();
    m_host.clearDownloadState();
}

bool TodayProgramme::autoDownload(const XmlNode& item)
{
    if (!m_host.autoDownloadOn())
        return false;
    // Space is tested before firstLoad(), so a later feed with too little room shows this dialog
    // again, while a missing connection is reported for the first load only.
    if (!m_host.roomForDownload()) {
        m_host.showFailure(QStringLiteral("Auto Download Failed!"),
                           QStringLiteral("Your auto download of today's podcast could not be downloaded because you are low "
                                          "on disk space. Please free up space to continue downloading or turn off \"Auto "
                                          "Download\" in your settings panel.  "),
                           QStringLiteral("OK"), {});
        return false;
    }
    if (!m_host.firstLoad())
        return false;
    if (!m_host.isConnected()) {
        m_host.showFailure(QStringLiteral("Auto Download Failed!"),
                           QStringLiteral("Your auto download of today's podcast could not be downloaded because you have "
                                          "no active connection."),
                           QStringLiteral("OK"), {});
        return false;
    }
    // An automatic download leaves the download state clear: the tabs stay usable.
    m_today.todaydownloadbar()->show();
    m_footer.setText(QStringLiteral("Auto Download In Progress!"));
    m_footer.setFontSize(m_fonts.userbodyfont() - 6);
    m_host.startAutoDownload(item.child(u"link").text(), m_lookup.state().currentGUID);
    return true;
}

void TodayProgramme::loadToday()
{
    if (!m_host.switchToToday())
        return;
    m_host.showTodayScreen();
    // Switching the tab sends no request, so no feed answer would come to end the busy state.
    m_host.endRequest();
}

void TodayProgramme::pressPlayToday()
{
    m_today.buttonback()->show();
}

void TodayProgramme::playToday()
{
    // The tabs stay usable while today's lookup runs.
    m_host.setBusy(false);
    m_lookup.lookUp(m_lookup.state().todayGUID, PlayMode::play);
}

void TodayProgramme::setTodayControlByFile()
{
    m_today.setTodayControlByFile(m_host.hasDownloadedFile(m_lookup.state().todayGUID));
}

void TodayProgramme::showHeard()
{
    m_today.setHeard(m_host.heard(m_lookup.state().todayGUID));
}
