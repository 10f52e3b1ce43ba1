/*
 * Polls and hints only start the settle timer, and settle() alone updates the reported state and
 * calls the handler.
 */
#include "platform/qt/QtReachabilityMonitor.h"

#include "platform/Clock.h"
#include "platform/qt/QtDeviceLogging.h"

// The first probe runs in the initializer list, so m_probe must be declared before m_reported.
QtReachabilityMonitor::QtReachabilityMonitor(Clock& clock, Probe probe, int pollMs, int settleMs)
    : m_probe(std::move(probe)),
      m_settleMs(settleMs),
      m_reported(m_probe()),
      m_pollTimer(clock.createTimer(true, [this] { poll(); })),
      m_settleTimer(clock.createTimer(false, [this] { settle(); }))
{
    m_pollTimer->start(pollMs);
}

QtReachabilityMonitor::~QtReachabilityMonitor() = default;

void QtReachabilityMonitor::hint()
{
    // A burst of hints joins the look already due rather than postponing it.
    if (!m_settleTimer->isActive())
        m_settleTimer->start(m_settleMs);
}

void QtReachabilityMonitor::poll()
{
    if (!m_settleTimer->isActive() && m_probe() != m_reported)
        hint();
}

void QtReachabilityMonitor::settle()
{
    const NetworkState now = m_probe();
    // A drop that has recovered by now raises no event.
    if (now == m_reported)
        return;
    qCDebug(lcDevice) << "network changed: reachable" << now.reachable << "via" << now.network;
    // Stored before the handler runs, so that state() already gives it the new value.
    m_reported = now;
    if (m_onChanged)
        m_onChanged();
}
