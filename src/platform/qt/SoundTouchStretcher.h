#pragma once

#include "platform/TimeStretcher.h"

namespace soundtouch {
class SoundTouch;
}

// The stretcher on SoundTouch (float samples), tuned for speech.
class SoundTouchStretcher final : public TimeStretcher
{
public:
    SoundTouchStretcher();
    ~SoundTouchStretcher() override;

    void setTempo(double tempo) override;
    void putFrames(std::span<const float> frames) override;
    qint64 receiveFrames(std::span<float> out) override;
    [[nodiscard]] qint64 framesAvailable() const override;
    void clear() override;
    void flush() override;

private:
    std::unique_ptr<soundtouch::SoundTouch> m_touch;
};

class SoundTouchStretcherFactory final : public TimeStretcherFactory
{
public:
    [[nodiscard]] std::unique_ptr<TimeStretcher> create() override { return std::make_unique<SoundTouchStretcher>(); }
};
