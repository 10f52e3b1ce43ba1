/*
 * Polls once a second, from construction on, and shows or hides two notices: one for an output
 * that cannot be heard, one for a stream without new bytes. Both need the panel to be visible. The
 * stall is found by comparing the load number and byte count with those of the last poll.
 */
#include "player/PlayerNotices.h"

#include "controls/NoticeControl.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "player/SoundPlayer.h"

PlayerNotices::PlayerNotices(Watched watched, NoticeControl& stall, NoticeControl& sound)
    : m_watched(watched), m_stall(stall), m_sound(sound), m_timer(m_watched.clock.createTimer(true, [this] { poll(); }))
{
    m_timer->start(kPollMs);
}

PlayerNotices::~PlayerNotices() = default;

void PlayerNotices::poll()
{
    const bool shown = m_watched.playerview.visible();
    if (shown && !m_watched.output.audible())
        m_sound.tell(QStringLiteral("No sound"),
                     QStringLiteral("No sound output device could be opened: the episode plays without sound."));
    else
        m_sound.hide();
    watchStall();
}

void PlayerNotices::watchStall()
{
    const SoundPlayer& player = m_watched.player;
    const std::optional<LoadStatus> status = player.engine().loadStatus();
    const bool loading = m_watched.playerview.visible() && !player.isLocal() && player.isBuffering() && status
                      && status->state != AudioLoadState::Complete && status->state != AudioLoadState::Closed;
    const qint64 bytes = status ? status->bytesLoaded : -1;
    if (!loading || status->load != m_load || bytes != m_bytes) {
        // The engine's load numbers start at 1, so after a 0 the next load counts as new.
        m_load = loading ? status->load : 0;
        m_bytes = bytes;
        m_quietMs = 0;
        m_stall.hide();
        return;
    }
    // The poll that sees a change sets 0, so the notice comes at the eighth unchanged poll after
    // it: 8 x 1000 ms.
    m_quietMs += kPollMs;
    if (m_quietMs >= kStallMs)
        m_stall.tell(QStringLiteral("Connection stalled"),
                     QStringLiteral("No sound has arrived for %1 seconds. Retry, or close the player.").arg(kStallMs / 1000));
}
