#pragma once

#include "platform/TimeStretcher.h"

namespace soundtouch {
class SoundTouch;
}

// SoundTouch's stretch parameters, in ms; 0 lets the library choose by tempo.
struct SoundTouchSettings
{
    int sequenceMs = 0;
    int seekWindowMs = 0;
    int overlapMs = 8;
    bool quickSeek = true;

    // The app's choice for speech (DESIGN-NOTES, "Sound").
    [[nodiscard]] static SoundTouchSettings speech() { return {40, 15, 8, true}; }
};

// Sets up a SoundTouch for the app's sound (stereo float, 44,100 Hz) with `settings`.
void configureSoundTouch(soundtouch::SoundTouch& touch, const SoundTouchSettings& settings);

// The stretcher on SoundTouch (float samples), tuned for speech.
class SoundTouchStretcher final : public TimeStretcher
{
public:
    explicit SoundTouchStretcher(const SoundTouchSettings& settings = SoundTouchSettings::speech());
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
