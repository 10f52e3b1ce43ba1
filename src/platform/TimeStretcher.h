#pragma once

#include <QtGlobal>

#include <memory>
#include <span>

// Changes the tempo of stereo float sound at 44,100 frames a second without
// changing its pitch. Frames go in, fewer (or more) come out; the library's
// own latency stays inside: what has gone in comes out over later calls.
class TimeStretcher
{
public:
    virtual ~TimeStretcher() = default;

    // 1.0 keeps the tempo, 2.0 plays twice as fast.
    virtual void setTempo(double tempo) = 0;
    // Interleaved left, right.
    virtual void putFrames(std::span<const float> frames) = 0;
    // Writes up to out.size() / 2 stretched frames; gives how many it wrote.
    virtual qint64 receiveFrames(std::span<float> out) = 0;
    [[nodiscard]] virtual qint64 framesAvailable() const = 0;
    // Drops everything held, after a seek.
    virtual void clear() = 0;
    // Pushes the held tail out at the very end of the sound; once only.
    virtual void flush() = 0;
};

class TimeStretcherFactory
{
public:
    virtual ~TimeStretcherFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TimeStretcher> create() = 0;
};
