#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// One timer of the clock. Destroying it stops it.
class Timer
{
public:
    virtual ~Timer() = default;
    // (Re)starts the timer: it fires after intervalMs, and again every intervalMs if repeating.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    [[nodiscard]] virtual int interval() const = 0;
};

// Every timer, deferred call and reading of the time in the logic goes through
// this interface, so tests can run hours of app time in milliseconds.
class Clock
{
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer(bool repeating, std::function<void()> onTimeout) = 0;

    // Runs once as soon as the current event has been handled.
    virtual void callLater(std::function<void()> call) = 0;

    // Wall-clock time in milliseconds since the Unix epoch, UTC: for what means a
    // moment of the calendar. It may jump either way when the clock is set.
    [[nodiscard]] virtual qint64 currentMSecsSinceEpoch() const = 0;

    // Milliseconds from an arbitrary start that never go back and never jump
    // when the wall clock is set: for lengths of time. The timers run on it.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
};
