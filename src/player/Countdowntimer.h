#pragma once

#include "events/EventDispatcher.h"

#include <QString>

#include <functional>
#include <memory>

class Clock;
class Timer;

// A countdown of whole minutes against the wall clock: the remaining time is
// measured from the target at every tick, so late or missed ticks never
// stretch it. Announces its expiry once, as "sleeptimer".
class Countdowntimer : public EventDispatcher
{
public:
    static constexpr qint64 MILLISECONDS_PER_MINUTE = 1000 * 60;
    static constexpr qint64 MILLISECONDS_PER_HOUR = 1000 * 60 * 60;
    static constexpr qint64 MILLISECONDS_PER_DAY = 1000 * 60 * 60 * 24;
    static constexpr int kTickMs = 1000;

    // 0 minutes starts nothing. afterTick runs after each tick has set the
    // count, before an expiry is announced.
    Countdowntimer(Clock& clock, int minutes, std::function<void()> afterTick = {});
    ~Countdowntimer();

    [[nodiscard]] QString getCount() const { return m_count; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    // Stops for good; isRunning keeps its value.
    void dispose();

private:
    void onTick();
    void updateDisplay(qint64 diff);

    Clock& m_clock;
    std::function<void()> m_afterTick;
    qint64 m_targetDate = 0;
    std::unique_ptr<Timer> m_ticker;
    bool m_isRunning = false;
    QString m_days;
    QString m_hours;
    QString m_minutes;
    QString m_seconds;
    QString m_count;
};
