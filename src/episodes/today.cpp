/*
 * Runs the today screen for CORVANE_Radio_a: requests the feed, shows its first item, starts the
 * automatic download and plays today's episode. todayHandler() fills m_episodes, which lookUp(),
 * guidHandler() and the failure notice work with later. m_state.isBusy blocks a second request and
 * is released on the success and failure paths alike. m_state.firstLoad limits the automatic
 * download to the first feed handled.
 */
#include "app/CORVANE_Radio_a.h"

#include "episodes/RecordBuilding.h"
#include "episodes/TextRules.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/XmlNode.h"
#include "storage/downloadmanager.h"

namespace {

// What the today screen says when the feed could not be had.
QString todayFailureText(HttpFailureKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is added. The two address
    // kinds break out to the last return, which also gives a value for anything unlisted.
    switch (kind) {
    case HttpFailureKind::Network:
        return QStringLiteral("The feed server could not be reached.");
    case HttpFailureKind::HttpStatus:
        return QStringLiteral("The feed server answered with an error.");
    case HttpFailureKind::Timeout:
        return QStringLiteral("The feed server did not answer in time.");
    case HttpFailureKind::TooLarge:
    case HttpFailureKind::BadDocument:
        return QStringLiteral("The feed server sent something that is not a programme feed.");
    case HttpFailureKind::UnsupportedUrl:
    case HttpFailureKind::Insecure:
        break;
    }
    return QStringLiteral("The feed server's address cannot be used.");
}

} // namespace

void CORVANE_Radio_a::requestToday()
{
    m_today->todayNotice()->hide();
    m_platform.http.get(
        m_config.feedUrl(m_config.todayFeed), [this](const XmlNode& root) { todayHandler(root); },
        [this](const HttpFailure& failure) {
            // A failed feed must not leave the tabs blocked; the screen keeps what it showed.
            endBusy();
            showTodayFailure(failure.kind);
        });
}

// todayPodcast is filled by todayHandler() from a feed with an item. After such a feed a failed
// reload stays silent; before it, the notice appears.
void CORVANE_Radio_a::showTodayFailure(HttpFailureKind kind)
{
    // A screen that shows today's programme keeps it; an empty one says what failed.
    if (!m_episodes.todayPodcast)
        m_today->todayNotice()->tell(QStringLiteral("Today's programme could not be loaded"), todayFailureText(kind));
}

void CORVANE_Radio_a::retryToday()
{
    // A running download blocks the retry as well as a running request does.
    if (m_state.isBusy || downloads().isDownloading())
        return;
    // requestToday() sets neither the flag nor the throbber, so both are set here before it runs.
    m_state.isBusy = true;
    m_shell->throbber()->show();
    requestToday();
}

void CORVANE_Radio_a::todayHandler(const XmlNode& answer)
{
    const XmlNode channel = answer.child(u"channel");
    if (answer.name() != QStringLiteral("rss") || channel.isNull()) {
        endBusy();
        showTodayFailure(HttpFailureKind::BadDocument);
        return;
    }
    // Comes before the auto-download step, whose progress text must overwrite it.
    m_shell->footer()->setText(copyrightLine());

    const QList<XmlNode> items = channel.children(u"item");
    if (!items.isEmpty()) {
        const XmlNode& item = items.first();
        m_episodes.chosenPodcast = recordFromTodayItem(channel, item, QStringLiteral("false"));
        m_episodes.todayPodcast = recordFromTodayItem(channel, item, QString());
        // Both start equal, but guidHandler() later moves currentGUID to the episode it looked up,
        // while todayGUID keeps naming today's.
        m_episodes.currentGUID = m_episodes.todayGUID = item.child(u"guid").text();
        // Chapters of an episode opened earlier must not stay beside the new chosen record.
        m_chapters.setChapterArray({});
        m_today->todayDescription()->setText(restore_forbidden(item.child(u"description").text()));
        m_today->playlabel3()->setText(restore_forbidden2(item.child(u"title").text()));

        bool autoDownloading = false;
        if (m_settings->adToggle()->on()) {
            if (hasRoomForDownload()) {
                // With enough room there are three outcomes: first load and connected starts the
                // download, first load and offline shows a dialog, and any later feed does nothing
                // and gets the usual controls below.
                if (m_state.firstLoad && m_state.isConnected) {
                    autoDownloading = true;
                    // An automatic download leaves the download state clear: the tabs stay usable.
                    m_downloadmanager->checkDirectory();
                    // Listening begins before the loader is created, so an early event of the
                    // download finds its handler.
                    listenToTodayDownload();
                    m_today->todaydownloadbar()->show();
                    m_shell->footer()->setText(QStringLiteral("Auto Download In Progress!"));
                    m_shell->footer()->setFontSize(m_fonts->userbodyfont() - 6);
                    m_downloadmanager->createTodayLoader(item.child(u"link").text(), m_episodes.currentGUID);
                } else if (m_state.firstLoad) {
                    showFailure(QStringLiteral("Auto Download Failed!"),
                                QStringLiteral("Your auto download of today's podcast could not be downloaded because you have "
                                               "no active connection."));
                }
            } else {
                // Reached whether or not this is the first load, so the dialog returns with each
                // feed that arrives while the switch is on and space is short.
                showFailure(QStringLiteral("Auto Download Failed!"),
                            QStringLiteral("Your auto download of today's podcast could not be downloaded because you are low "
                                           "on disk space. Please free up space to continue downloading or turn off \"Auto "
                                           "Download\" in your settings panel.  "));
            }
        }
        // An auto download that did not start leaves the screen as without one: something to press.
        if (!autoDownloading) {
            setTodayControlByFile();
            m_today->playTodayButton()->show();
        }
    }

    endBusy();
    // The user may have moved to another screen while the feed was loading; its tab then stays as
    // it is.
    if (m_state.mode == ScreenModes::today)
        markTab(m_shell->but3());
    // Must follow the auto-download test above, which reads it. Malformed answers return before
    // this line and keep the first load open.
    m_state.firstLoad = false;
    releaseDownload();
}

void CORVANE_Radio_a::loadToday()
{
    if (!switchTab(ScreenModes::today, m_shell->but3(), true))
        return;
    m_catalogue->showOnly();
    endBusy();
}

void CORVANE_Radio_a::pressPlayToday()
{
    m_today->buttonback()->show();
}

void CORVANE_Radio_a::playToday()
{
    // The tabs stay usable while today's lookup runs.
    m_state.isBusy = false;
    // With this mode guidHandler() gives the record "false" as forceDownload; playanddown would
    // make it "true".
    m_episodes.playMode = PlayMode::play;
    // An empty GUID sends no request: lookUp() goes straight to the not-playable path.
    lookUp(m_episodes.todayGUID);
}
