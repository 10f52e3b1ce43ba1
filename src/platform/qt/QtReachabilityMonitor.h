#pragma once

#include <QString>

#include <functional>
#include <memory>

class Clock;
class Timer;

// What the machine's network looks like at one moment.
struct NetworkState
{
    bool reachable = false;
    QString network; // which network carries the traffic; a change of it while reachable is a change too

    // Two unreachable states are the same, whatever network they name.
    bool operator==(const NetworkState& other) const
    {
        return reachable == other.reachable && (!reachable || network == other.network);
    }
};

// Turns a probe of the network state into change events: one event per
// settled change. Hints (events of the system's own network information)
// and a light poll, which catches changes that source misses, both lead to a
// second look once a short settling time has passed; only a state different
// from the one last reported raises the event.
class QtReachabilityMonitor
{
public:
    using Probe = std::function<NetworkState()>;

    static constexpr int DefaultPollMs = 3000;
    static constexpr int DefaultSettleMs = 500;

    QtReachabilityMonitor(Clock& clock, Probe probe, int pollMs = DefaultPollMs, int settleMs = DefaultSettleMs);
    ~QtReachabilityMonitor();

    // The state last reported (at first, the state at construction).
    [[nodiscard]] const NetworkState& state() const { return m_reported; }
    void setChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // Something may have changed: look again once things have settled.
    void hint();

private:
    void poll();
    void settle();

    Probe m_probe;
    int m_settleMs;
    NetworkState m_reported;
    std::unique_ptr<Timer> m_pollTimer;
    std::unique_ptr<Timer> m_settleTimer;
    std::function<void()> m_onChanged;
};
