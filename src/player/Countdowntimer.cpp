/*
 * Fixes a target time on construction and lets a repeating timer recompute the remaining time from
 * it. Each tick rewrites the count, runs the callback and then tests for expiry, which drops the
 * timer and dispatches the event.
 */
#include "player/Countdowntimer.h"

#include "events/EventNames.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

Countdowntimer::Countdowntimer(Clock& clock, int minutes, std::function<void()> afterTick)
    : m_clock(clock), m_afterTick(std::move(afterTick))
{
    if (minutes == 0)
        return;
    m_targetDate = m_clock.currentMSecsSinceEpoch() + minutes * MILLISECONDS_PER_MINUTE;
    m_ticker = m_clock.createTimer(true, [this] { onTick(); });
    m_ticker->start(kTickMs);
    m_isRunning = true;
}

Countdowntimer::~Countdowntimer() = default;

void Countdowntimer::dispose()
{
    m_ticker.reset();
}

void Countdowntimer::onTick()
{
    // A tick that comes after the target counts as zero, not as a negative time.
    updateDisplay(std::max<qint64>(0, m_targetDate - m_clock.currentMSecsSinceEpoch()));
}

void Countdowntimer::updateDisplay(qint64 diff)
{
    // Each unit is taken out before the next is counted: 299,000 ms gives 4 minutes, then 59
    // seconds, shown as "00:04:59".
    const qint64 days = diff / MILLISECONDS_PER_DAY;
    diff -= days * MILLISECONDS_PER_DAY;
    const qint64 hours = diff / MILLISECONDS_PER_HOUR;
    diff -= hours * MILLISECONDS_PER_HOUR;
    const qint64 minutes = diff / MILLISECONDS_PER_MINUTE;
    diff -= minutes * MILLISECONDS_PER_MINUTE;
    const qint64 seconds = diff / 1000;
    m_days = QString::number(days);
    m_hours = twoDigits(hours);
    m_minutes = twoDigits(minutes);
    m_seconds = twoDigits(seconds);
    m_count = m_hours + u':' + m_minutes + u':' + m_seconds;
    if (m_afterTick)
        m_afterTick();
    // Whole seconds decide, so a remainder of 999 ms already counts as expired.
    if (days == 0 && hours == 0 && minutes == 0 && seconds == 0) {
        m_isRunning = false;
        // This runs inside the timer's own tick: it is dropped once the tick is over.
        m_ticker->stop();
        // Moving the timer into the queued closure keeps it alive until its callback has returned;
        // destroying it here would pull it from under the running tick.
        m_clock.callLater([ticker = std::shared_ptr<Timer>(std::move(m_ticker))] {});
        dispatchEvent(Events::sleeptimer);
    }
}
