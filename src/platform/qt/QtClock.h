/*
 * Supplies timers, deferred calls and wall-clock time through Qt, holding no state of its own.
 */
#pragma once

#include "platform/Clock.h"

class QtClock final : public Clock
{
public:
    [[nodiscard]] std::unique_ptr<Timer> createTimer(bool repeating, std::function<void()> onTimeout) override;
    void callLater(std::function<void()> call) override;
    [[nodiscard]] qint64 currentMSecsSinceEpoch() const override;
};
