/*
 * Gives the downloads code its way to the tabs, the player, the stored records and the listening
 * history, mostly by one forwarded call each.
 */
#include "app/CORVANE_Radio_a.h"

void CORVANE_Radio_a::setMode(ScreenMode mode)
{
    m_state.mode = mode;
}

QString CORVANE_Radio_a::footerLine() const
{
    return copyrightLine();
}

QString CORVANE_Radio_a::offlineText() const
{
    return offlineDescriptionText();
}

const EpisodeState& CORVANE_Radio_a::episodeState() const
{
    return episodes();
}

bool CORVANE_Radio_a::switchDownloadedTab()
{
    // With feedTab false the throbber stays as it is and lastmode keeps the last feed tab, which
    // showLastFeedTab() returns to.
    return switchTab(ScreenMode::bookmark, m_shell->but1(), false);
}

void CORVANE_Radio_a::selectTab(TabButton* tab)
{
    markTab(tab);
}

void CORVANE_Radio_a::expectRows(int rows)
{
    resetRowCount(rows);
}

void CORVANE_Radio_a::playDownloaded(const BookmarkRow& row)
{
    requestLocalPlay(row);
}

void CORVANE_Radio_a::lookUpStoredEpisode(const QString& guid, std::function<void(std::optional<PodcastRecord>)> done)
{
    fetchRecord(guid, std::move(done));
}

void CORVANE_Radio_a::endWaitingEpisode()
{
    doPlayComplete();
}

void CORVANE_Radio_a::downloadReleased()
{
    m_sleep.downloadReleased();
}

QHash<QString, Heard> CORVANE_Radio_a::heardAll() const
{
    // Without a listening history the answer is an empty hash, so callers need no check of their
    // own.
    return m_listening ? m_listening->heardAll() : QHash<QString, Heard>{};
}

Heard CORVANE_Radio_a::heard(const QString& guid) const
{
    return m_listening ? m_listening->heard(guid) : Heard{};
}

void CORVANE_Radio_a::showHeard()
{
    // Heard marks are shown in three places, and each has to be refreshed.
    m_lists.refreshRows();
    m_downloads.refreshBookmarkRows();
    m_todayProgramme.showHeard();
}
