/*
 * Simulates time with a list of timer slots and a queue of deferred calls. Starting a timer adds a
 * slot; advancing repeatedly takes the earliest due slot, moves the time to it, fires its timer
 * and then drains the queue, until nothing is due before the target. A timer refers back to the
 * clock, which must therefore outlive it.
 */
#include "platform/doubles/VirtualClock.h"

#include <QString>

#include <algorithm>

class VirtualClock::VirtualTimer final : public Timer
{
public:
    VirtualTimer(VirtualClock& clock, bool repeating, std::function<void()> onTimeout)
        : m_clock(clock), m_repeating(repeating), m_onTimeout(std::move(onTimeout))
    {
    }
    ~VirtualTimer() override { m_clock.unschedule(this); }

    void start(int intervalMs) override
    {
        m_interval = std::max(0, intervalMs);
        // A restart replaces the old slot, so a timer holds at most one.
        m_clock.unschedule(this);
        m_clock.schedule(this, m_clock.m_now + m_interval);
        m_active = true;
    }
    void stop() override
    {
        m_clock.unschedule(this);
        m_active = false;
    }
    [[nodiscard]] bool isActive() const override { return m_active; }
    [[nodiscard]] int interval() const override { return m_interval; }

    void fire(qint64 due)
    {
        // Rescheduling before the callback lets the callback stop or restart the timer. The
        // minimum of 1 ms keeps a zero interval from firing endlessly within one advance.
        if (m_repeating)
            m_clock.schedule(this, due + std::max(1, m_interval));
        else
            m_active = false;
        // The callback may delete this timer: call a copy and touch nothing after.
        auto call = m_onTimeout;
        call();
    }

private:
    VirtualClock& m_clock;
    bool m_repeating;
    std::function<void()> m_onTimeout;
    int m_interval = 0;
    bool m_active = false;
};

VirtualClock::VirtualClock(qint64 epochMs) : m_epoch(epochMs) {}

VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::createTimer(bool repeating, std::function<void()> onTimeout)
{
    return std::make_unique<VirtualTimer>(*this, repeating, std::move(onTimeout));
}

void VirtualClock::callLater(std::function<void()> call)
{
    m_pending.push_back(std::move(call));
}

qint64 VirtualClock::currentMSecsSinceEpoch() const
{
    return m_epoch + m_now;
}

void VirtualClock::schedule(VirtualTimer* timer, qint64 due)
{
    m_slots.push_back(Slot{timer, due, m_order++});
}

void VirtualClock::unschedule(VirtualTimer* timer)
{
    std::erase_if(m_slots, [timer](const Slot& s) { return s.timer == timer; });
}

const VirtualClock::Slot* VirtualClock::nextDue(qint64 limit) const
{
    const Slot* best = nullptr;
    for (const auto& s : m_slots)
        if (s.due <= limit && (!best || s.due < best->due || (s.due == best->due && s.order < best->order)))
            best = &s;
    return best;
}

void VirtualClock::runPending()
{
    while (!m_pending.empty()) {
        // Taken off the queue before it runs, because the call may append further ones.
        auto call = std::move(m_pending.front());
        m_pending.pop_front();
        call();
    }
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(0, ms);
    runPending();
    while (const Slot* slot = nextDue(target)) {
        // A copy, since unscheduling erases the slot that the pointer refers to.
        const Slot due = *slot;
        unschedule(due.timer);
        // Overdue slots must not turn time back: a 100 ms repeating timer, suspended until 350,
        // fires at 350 and next at 450.
        m_now = std::max(m_now, due.due);
        due.timer->fire(m_now);
        // Each timer event is handled to completion, then its deferred calls run.
        runPending();
    }
    m_now = target;
}

void VirtualClock::suspend(qint64 ms)
{
    m_now += std::max<qint64>(0, ms);
}

int VirtualClock::activeTimerCount() const
{
    return int(m_slots.size());
}

qint64 VirtualClock::defaultEpochMs()
{
    bool ok = false;
    const qint64 pinned = qEnvironmentVariable("CORVANE_TEST_EPOCH_MS").toLongLong(&ok);
    return ok ? pinned : 1'766'476'800'000;
}
