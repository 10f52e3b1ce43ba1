/*
 * Builds timers, deferred calls and time readings on Qt. Timers and queued calls run from the
 * event loop, so a blocked loop delays them.
 */
#include "platform/qt/QtClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace {

class QtTimer final : public Timer
{
public:
    QtTimer(bool repeating, std::function<void()> onTimeout)
    {
        m_timer.setSingleShot(!repeating);
        // The default coarse type may be off by 5%, which is 50 ms on a 1000 ms interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        // With the timer as context, the connection ends with it.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTimeout));
    }
    // Starting a running timer begins its interval anew.
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }
    [[nodiscard]] int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

QtClock::QtClock()
{
    // Without this start, elapsed() would have no defined value.
    m_monotonic.start();
}

std::unique_ptr<Timer> QtClock::createTimer(bool repeating, std::function<void()> onTimeout)
{
    return std::make_unique<QtTimer>(repeating, std::move(onTimeout));
}

void QtClock::callLater(std::function<void()> call)
{
    // A queued call on the application object runs after the current event.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// Wall time can jump when the system clock is set; measure durations with monotonicMs().
qint64 QtClock::currentMSecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 QtClock::monotonicMs() const
{
    // The steady clock where there is one (Linux: CLOCK_MONOTONIC), as QTimer's.
    return m_monotonic.elapsed();
}
