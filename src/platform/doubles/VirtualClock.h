#pragma once

#include "platform/Clock.h"

#include <deque>
#include <vector>

// A clock for tests: time moves only through advance(), which fires every
// timer that falls due in order of due time (ties in order of starting),
// including timers started or restarted by the callbacks themselves.
class VirtualClock final : public Clock
{
public:
    // The wall clock starts at epochMs; by default at defaultEpochMs().
    explicit VirtualClock(qint64 epochMs = defaultEpochMs());
    // 2025-12-23 08:00 UTC, or the moment CORVANE_TEST_EPOCH_MS names (the
    // calendar drill runs the date-reading tests at awkward moments with it).
    [[nodiscard]] static qint64 defaultEpochMs();
    ~VirtualClock() override;

    [[nodiscard]] std::unique_ptr<Timer> createTimer(bool repeating, std::function<void()> onTimeout) override;
    void callLater(std::function<void()> call) override;
    [[nodiscard]] qint64 currentMSecsSinceEpoch() const override;
    // The virtual time since the clock was made, elapsed().
    [[nodiscard]] qint64 monotonicMs() const override { return m_now; }

    // Moves time forward by ms, firing what falls due on the way.
    void advance(qint64 ms);
    // Moves time (the wall clock and monotonic time) forward without firing
    // anything, as a suspended device or a stopped process sees it: what fell
    // due meanwhile fires late, once, at the next advance, and a repeating
    // timer goes on from then.
    void suspend(qint64 ms);
    // Sets the wall clock, as the user or a time service does: monotonic time,
    // and with it every timer, stays where it is.
    void setWallClock(qint64 epochMs) { m_epoch = epochMs - m_now; }
    // Runs the deferred calls (and the ones they defer) without moving time.
    void runPending();
    [[nodiscard]] qint64 elapsed() const { return m_now; }
    [[nodiscard]] int activeTimerCount() const;

private:
    class VirtualTimer;
    friend class VirtualTimer;

    struct Slot
    {
        VirtualTimer* timer = nullptr;
        qint64 due = 0;
        quint64 order = 0;
    };

    void schedule(VirtualTimer* timer, qint64 due);
    void unschedule(VirtualTimer* timer);
    [[nodiscard]] const Slot* nextDue(qint64 limit) const;

    qint64 m_epoch;
    qint64 m_now = 0;
    quint64 m_order = 0;
    std::vector<Slot> m_slots;
    std::deque<std::function<void()>> m_pending;
};
