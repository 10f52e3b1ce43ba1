/*
 * Runs the download of today's episode and keeps the today view in step with it. downloadToday
 * registers listeners, starts the transfer and marks the host busy. Completion leads to a bookmark
 * request, and todayBookMarkAdded then restores the view and clears the busy mark.
 * endTodayDownload is the way out without a bookmark, also used when a player download takes over.
 */
#include "storage/Downloads.h"

#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "episodes/RecordBuilding.h"
#include "events/EventNames.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void Downloads::setTodayControlByFile()
{
    // The control's look follows from whether the file for today's GUID exists, so call this again
    // after anything that may change that.
    m_today.setTodayControlByFile(m_manager.checkExists(m_host.episodeState().todayGUID));
}

void Downloads::downloadToday()
{
    if (refuseForLowSpace())
        return;
    const EpisodeState& episodes = m_host.episodeState();
    // Also guards the dereference of todayPodcast below, and comes before any state or listener is
    // changed.
    if (!episodes.todayPodcast)
        return; // no today feed yet: there is nothing to fetch
    m_state.active = DownloadKind::today;
    // Listeners go in before the loader is created, so that an early event finds its handler.
    listenToTodayDownload();
    m_today.todaydownloadbar()->show();
    m_manager.createTodayLoader(episodes.todayPodcast->mylink(), episodes.todayGUID);
    m_host.setBusy(true);
}

void Downloads::listenToTodayDownload()
{
    m_manager.addEventListener(Events::todaydownloadcomplete, this, &Downloads::doTodayFileComplete);
    // The complete and progress events have names of their own for today, but the error event and
    // its handler are shared with the player download.
    m_manager.addEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_manager.addEventListener(Events::ontodayprogress, this, &Downloads::doOnTodayProgress);
}

void Downloads::doOnTodayProgress()
{
    m_today.todaydownloadbar()->setFraction(downloadFraction());
    m_today.todaydownloadbar()->show();
    m_today.setTodayControl(QStringLiteral("DOWNLOADING"));
    // Stays hidden until todayBookMarkAdded or endTodayDownload shows it again.
    m_today.playTodayButton()->hide();
}

void Downloads::doTodayFileComplete()
{
    m_host.clearFirstLoad();
    m_shell.footer()->setText(m_host.footerLine());
    m_manager.removeEventListener(Events::todaydownloadcomplete, this, &Downloads::doTodayFileComplete);
    m_manager.removeEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_manager.removeEventListener(Events::ontodayprogress, this, &Downloads::doOnTodayProgress);
    const std::optional<PodcastRecord>& today = m_host.episodeState().todayPodcast;
    if (!today)
        return;
    // On success todayBookMarkAdded does the release and clears the busy mark; the branch below
    // does both itself because that handler will not.
    if (!m_db.answeredInside(Events::bookmarkadded, this, &Downloads::todayBookMarkAdded,
                             [&] { m_db.addBookmark(bookmarkFromRecord(*today)); })) {
        // The database did not take the bookmark: nothing will end this download otherwise.
        releaseDownload();
        m_host.setBusy(false);
        endTodayDownload();
    }
}

void Downloads::todayBookMarkAdded()
{
    m_db.removeEventListener(Events::bookmarkadded, this, &Downloads::todayBookMarkAdded);
    m_db.getBookmarks();
    m_db.getGUIDs();
    m_today.todaydownloadbar()->setFraction(0);
    m_today.todaydownloadbar()->hide();
    setTodayControlByFile();
    m_today.playTodayButton()->show();
    m_shell.footer()->setText(m_host.footerLine());
    m_host.clearFirstLoad();
    releaseDownload();
    m_host.setBusy(false);
    const std::optional<PodcastRecord>& today = m_host.episodeState().todayPodcast;
    // The record is optional, so the announcement gets a null pointer when there is none.
    announceEnd(QStringLiteral("Download finished"), today ? &*today : nullptr);
}

// Leaves the busy mark and the release to the caller; downloadThis, for instance, clears the busy
// mark right after this call.
void Downloads::endTodayDownload()
{
    m_manager.removeEventListener(Events::todaydownloadcomplete, this, &Downloads::doTodayFileComplete);
    m_manager.removeEventListener(Events::ontodayprogress, this, &Downloads::doOnTodayProgress);
    m_manager.removeEventListener(Events::downloaderror, this, &Downloads::doFileError);
    m_today.todaydownloadbar()->setFraction(0);
    m_today.todaydownloadbar()->hide();
    // Without a today record there is no file to check, so the control, button and footer stay as
    // they are.
    if (m_host.episodeState().todayPodcast) {
        setTodayControlByFile();
        m_today.playTodayButton()->show();
        m_shell.footer()->setText(m_host.footerLine());
    }
}
