#pragma once

#include "platform/AudioOutput.h"

class Clock;
class QAudioDevice;

// Sound on a device through Qt Multimedia: every channel is a QAudioSink in pull mode.
class QtAudioOutput final : public AudioOutput
{
public:
    explicit QtAudioOutput(const QAudioDevice& device);
    ~QtAudioOutput() override;

    [[nodiscard]] std::unique_ptr<AudioChannel> start(AudioPullHandler pull, std::function<void()> onEnd) override;
    // Until a channel's sink fails to open the device.
    [[nodiscard]] bool audible() const override { return !m_refused; }

private:
    std::unique_ptr<QAudioDevice> m_device;
    bool m_refused = false;
};

// The output the app plays through: the default sound device, or, where
// there is none that takes stereo float at 44,100 Hz (no sound server; Qt does
// not notice one that starts later), a sink that plays silently in real time.
[[nodiscard]] std::unique_ptr<AudioOutput> createSystemAudioOutput(Clock& clock);
