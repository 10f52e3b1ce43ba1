/*
 * Forwards catalogue calls to the application's own tab, play, download and database methods. The
 * one choice made here is that switchFeedTab() passes true for feedTab, so the throbber shows and
 * lastmode follows the new mode.
 */
#include "app/CORVANE_Radio_a.h"

#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

bool CORVANE_Radio_a::switchFeedTab(ScreenMode mode, TabButton* tab)
{
    return switchTab(mode, tab, true);
}

void CORVANE_Radio_a::markListTab(TabButton* tab)
{
    markTab(tab);
}

void CORVANE_Radio_a::playEpisode(const XmlNode& item)
{
    requestPlay(item);
}

void CORVANE_Radio_a::downloadEpisode(const XmlNode& item)
{
    requestDownload(item);
}

void CORVANE_Radio_a::readDownloadedGuids()
{
    database().getGUIDs();
}

bool CORVANE_Radio_a::isStoredDownload(const QString& guid) const
{
    return database().checkMatch(guid);
}

void CORVANE_Radio_a::loadTodayScreen()
{
    loadToday();
}

void CORVANE_Radio_a::loadDownloadedList()
{
    loadBookMarks();
}
