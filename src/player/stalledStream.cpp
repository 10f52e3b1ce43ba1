#include "app/CORVANE_Radio_a.h"

// The stall notice's retry: the stream is opened afresh from its link.
void CORVANE_Radio_a::retryStream()
{
    m_playerPanel->stallNotice()->hide();
    if (m_player->isLocal() || !m_shell->playerview()->visible())
        return;
    const PodcastRecord& record = episodes().chosenPodcast;
    m_player->load(record.mylink(), convertToHHMMSS(record.myduration().toDouble()));
}
