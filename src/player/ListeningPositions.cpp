/*
 * Follows the player's play, pause and completion events and keeps the open episode's position in
 * the table. episodeOpened() sets the episode and a possible resume point, the next play event
 * confirms that point with a notice, and later pauses and timer ticks write the position. A pause
 * is first only noted and is settled by a zero-delay timer, so that seeks are not taken for
 * pauses. An empty m_guid means that no episode is followed, and the event handlers then do
 * nothing.
 */
#include "player/ListeningPositions.h"

#include "controls/Label.h"
#include "events/EventNames.h"
#include "platform/Clock.h"
#include "player/SoundPlayer.h"
#include "player/Timecode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

Heard heardOf(const KeptPosition& kept)
{
    // A played episode without a position counts as heard in full. One that is played and has a
    // position again keeps both facts.
    if (kept.played && kept.positionMs == 0)
        return {true, 1.0, 0};
    // An unknown length of 0 gives a share of 0 instead of a division by zero, and a position past
    // the end is capped at 1.
    const double share = kept.lengthMs > 0 ? std::clamp(double(kept.positionMs) / double(kept.lengthMs), 0.0, 1.0) : 0.0;
    return {kept.played, share, std::max<qint64>(0, kept.lengthMs - kept.positionMs)};
}

} // namespace

ListeningPositions::ListeningPositions(Clock& clock, Database* connection, SoundPlayer& player, Label& notice)
    : m_table(connection),
      m_player(player),
      m_notice(notice),
      m_keepTimer(clock.createTimer(true, [this] { keepNow(); })),
      m_pauseCheck(clock.createTimer(false, [this] { settlePause(); })),
      m_noticeTimer(clock.createTimer(false, [this] { hideNotice(); }))
{
    m_notice.hide();
    m_player.addEventListener(Events::play, this, &ListeningPositions::onPlay);
    m_player.addEventListener(Events::pause, this, &ListeningPositions::onPause);
    m_player.addEventListener(Events::playbackcompleted, this, &ListeningPositions::onCompleted);
}

ListeningPositions::~ListeningPositions()
{
    // The lists may be gone already at the app's end.
    m_heardChanged = nullptr;
    m_player.removeEventListener(Events::play, this, &ListeningPositions::onPlay);
    m_player.removeEventListener(Events::pause, this, &ListeningPositions::onPause);
    m_player.removeEventListener(Events::playbackcompleted, this, &ListeningPositions::onCompleted);
    // The zero-delay check can no longer fire once this object is gone, so a pause still waiting
    // for it is settled here.
    if (m_pausedAt)
        settlePause();
    else if (m_player.engine().hasSound())
        keepNow();
}

void ListeningPositions::episodeOpened(const QString& guid, double lengthMs)
{
    // The episode before may have paused within this event.
    if (m_pausedAt)
        settlePause();
    m_keepTimer->stop();
    hideNotice();
    // From here on positions are written under the new guid, so the earlier pause had to be
    // settled before this line.
    m_guid = guid;
    m_feedLengthMs = lengthMs;
    m_resumeAt.reset();
    const std::optional<KeptPosition> kept = m_table.read(guid);
    // With a length of 3'600'000 ms, only positions above 30'000 and below 3'570'000 resume.
    if (!kept || kept->positionMs <= kEdgeMs || kept->positionMs >= kept->lengthMs - kEdgeMs)
        return;
    // The position is above 30'000 here, so the result stays above 25'000 and cannot be negative.
    m_resumeAt = double(kept->positionMs) - kRewindMs;
    m_player.startFrom(*m_resumeAt);
}

void ListeningPositions::startOver()
{
    hideNotice();
    m_player.seekTo(0);
}

void ListeningPositions::onPlay()
{
    if (m_guid.isEmpty())
        return;
    // A seek on the speed path plays again at once: the count of playing goes on.
    if (!m_keepTimer->isActive())
        m_keepTimer->start(kKeepEveryMs);
    if (!m_resumeAt)
        return;
    // A stream opened afresh (a stall's retry) starts from its start: nothing was resumed.
    if (std::abs(m_player.position() - *m_resumeAt) > 1000) {
        m_resumeAt.reset();
        return;
    }
    // Rounded down to whole seconds: 125'700 ms is shown as second 125.
    m_notice.setText(QStringLiteral("Resumed at ") + secondsToTimecode(std::floor(*m_resumeAt / 1000.0)));
    m_notice.show();
    m_noticeTimer->start(kNoticeMs);
    // Cleared so that playing on after a later pause does not bring the notice back.
    m_resumeAt.reset();
}

void ListeningPositions::onPause()
{
    if (m_guid.isEmpty())
        return;
    // Position and length are taken now, because the player may have moved on by the time the
    // check runs.
    m_pausedAt = Paused{qint64(m_player.position()), lengthMs()};
    // A delay of 0 lets the current event finish first, including a play that follows the pause
    // within it.
    m_pauseCheck->start(0);
}

// A jump pauses and plays again inside one event; only a pause that lasts is written.
void ListeningPositions::settlePause()
{
    m_pauseCheck->stop();
    // The noted pause is taken out before the tests below, so it is used up even when nothing is
    // written.
    const std::optional<Paused> pausedAt = std::exchange(m_pausedAt, std::nullopt);
    if (!pausedAt || m_guid.isEmpty() || m_player.playing())
        return;
    // Stopped only for a pause that lasts; after a jump the timer keeps its rhythm.
    m_keepTimer->stop();
    m_table.keep(m_guid, pausedAt->positionMs, pausedAt->lengthMs);
    tellHeardChanged();
}

void ListeningPositions::onCompleted()
{
    if (m_guid.isEmpty())
        return;
    // A jump to the end is no listening to it: what was kept before stays.
    if (m_player.engine().endHeard()) {
        m_table.markPlayed(m_guid, lengthMs());
        tellHeardChanged();
    }
    // Without a guid, a late pause check, a tick or the destructor cannot write an end position
    // over the played mark.
    m_guid.clear();
    m_pausedAt.reset();
    m_keepTimer->stop();
    hideNotice();
}

void ListeningPositions::keepNow()
{
    if (m_guid.isEmpty())
        return;
    m_table.keep(m_guid, qint64(m_player.position()), lengthMs());
    tellHeardChanged();
}

void ListeningPositions::tellHeardChanged()
{
    if (m_heardChanged)
        m_heardChanged();
}

void ListeningPositions::hideNotice()
{
    m_noticeTimer->stop();
    m_notice.hide();
}

// The decoded length once every byte is there, the feed's until then.
qint64 ListeningPositions::lengthMs() const
{
    const std::optional<LoadStatus> status = m_player.engine().loadStatus();
    // A feed length of 0 or less also falls back to the decoded length, even while loading is
    // still under way.
    if ((status && status->state == AudioLoadState::Complete) || m_feedLengthMs <= 0)
        return qint64(m_player.engine().decodedLengthMs());
    return qint64(m_feedLengthMs);
}

Heard ListeningPositions::heard(const QString& guid) const
{
    const std::optional<KeptPosition> kept = m_table.read(guid);
    // An episode with nothing kept yields the default record, which shows neither text nor bar.
    return kept ? heardOf(*kept) : Heard{};
}

QHash<QString, Heard> ListeningPositions::heardAll() const
{
    QHash<QString, Heard> heard;
    const QHash<QString, KeptPosition> kept = m_table.readAll();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        heard.insert(it.key(), heardOf(it.value()));
    return heard;
}
