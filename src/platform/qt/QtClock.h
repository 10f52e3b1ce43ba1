/*
 * Serves wall time, elapsed time, timers and deferred calls through the Clock interface.
 */
#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

class QtClock final : public Clock
{
public:
    QtClock();

    [[nodiscard]] std::unique_ptr<Timer> createTimer(bool repeating, std::function<void()> onTimeout) override;
    void callLater(std::function<void()> call) override;
    [[nodiscard]] qint64 currentMSecsSinceEpoch() const override;
    [[nodiscard]] qint64 monotonicMs() const override;

private:
    /* Started by the constructor, so monotonicMs() counts from there. */
    QElapsedTimer m_monotonic;
};
