/*
 * Fills the table that ties each screen mode to its tab, list, stored items and loader; add also
 * hands the loader to the tab.
 */
#include "app/CORVANE_Radio_a.h"

void CORVANE_Radio_a::buildScreenTable()
{
    // Null items mark this screen and today as no catalogue, so isCatalogue is false for both.
    m_screens.add({ScreenModes::bookmark, m_shell->but1(), m_catalogue->bookmarkList(), nullptr, nullptr, [this] { loadBookMarks(); }});
    m_screens.add({ScreenModes::today, m_shell->but3(), nullptr, nullptr, nullptr, [this] { loadToday(); }});
    m_screens.add({ScreenModes::daily, m_shell->but4(), m_catalogue->dailyList(), &m_lists.weekdayArray(),
                   &m_lists.lastSelectedDailyIndex(), [this] { loadDaily(); }, m_config.weekdayFeed});
    // The final true sets fileTestOnReuse, for this list alone.
    m_screens.add({ScreenModes::fireside, m_shell->but5(), m_catalogue->firesideList(), &m_lists.firesideArray(),
                   &m_lists.lastSelectedFiresideIndex(), [this] { loadFireside(); }, m_config.firesideFeed, true});
    m_screens.add({ScreenModes::archive, m_shell->but6(), m_catalogue->archiveList(), &m_lists.archiveArray(),
                   &m_lists.lastSelectedArchiveIndex(), [this] { loadArchive(); }, m_config.archiveFeed});
}
