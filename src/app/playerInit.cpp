#include "app/CORVANE_Radio_a.h"

#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

void CORVANE_Radio_a::playerInit()
{
    const PodcastRecord& record = episodes().chosenPodcast;
    m_lookup.setPicurl(record.myimage());
    // The downloaded copy plays when its file is there and the database lists it.
    const QString guid = record.myguid();
    const std::optional<QString> localFile = m_downloadmanager->filePath(guid);
    const bool downloaded = localFile && m_downloadmanager->checkExists(guid) && m_datamanager->checkMatch(guid);
    m_playerScreen->openEpisode(record, downloaded ? localFile : std::nullopt);
    m_listening->episodeOpened(guid, record.myduration().toDouble() * 1000.0);
    // An episode asked for with its download starts downloading at once.
    if (record.forceDownload() == QStringLiteral("true") && isConnected())
        downloadThis();
}
