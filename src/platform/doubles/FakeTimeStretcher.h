#pragma once

#include "platform/TimeStretcher.h"

#include <QList>

// A stretcher without latency: at tempo t it keeps every t-th input frame
// (nearest frame), so tests can tell exactly which input frame came out.
class FakeTimeStretcher final : public TimeStretcher
{
public:
    void setTempo(double tempo) override { m_tempo = tempo; }
    void putFrames(std::span<const float> frames) override;
    qint64 receiveFrames(std::span<float> out) override;
    [[nodiscard]] qint64 framesAvailable() const override;
    void clear() override;
    void flush() override { ++flushes; }

    [[nodiscard]] double tempo() const { return m_tempo; }
    int flushes = 0;

private:
    double m_tempo = 1.0;
    QList<float> m_input;       // interleaved frames not yet given out
    double m_nextFrame = 0;     // the next input frame to give out, in m_input
};

class FakeTimeStretcherFactory final : public TimeStretcherFactory
{
public:
    [[nodiscard]] std::unique_ptr<TimeStretcher> create() override;
    // The stretchers made so far, in order (owned by their users).
    QList<FakeTimeStretcher*> made;
};
