#pragma once

#include "platform/AudioPacedOutput.h"

#include <random>
#include <vector>

// The tests' sound card: channels consume frames on the (virtual) clock at
// real-time pace, in requests of 2048 frames as Qt's sink makes them, or of
// random sizes up to 5120 frames.
class VirtualSink final : public AudioPacedOutput
{
public:
    enum class Requests { LikeQt, Random };
    static constexpr qint64 kQtRequestFrames = 2048;
    static constexpr qint64 kMaxRandomRequestFrames = 5120;

    explicit VirtualSink(Clock& clock, Requests requests = Requests::LikeQt, unsigned seed = 1);

    [[nodiscard]] std::unique_ptr<AudioChannel> start(AudioPullHandler pull, std::function<void()> onEnd) override;

    // Keeps the frames consumed from now on (off by default: an hour is 1.2 GB).
    void setRecording(bool on) { m_recording = on; }
    [[nodiscard]] const std::vector<float>& recorded() const { return m_recorded; }
    [[nodiscard]] qint64 framesConsumed() const { return m_consumed; }
    [[nodiscard]] int channelsStarted() const { return m_channelsStarted; }
    // A machine without a sound device, or whose device would not open.
    using AudioPacedOutput::setAudible;

private:
    [[nodiscard]] qint64 nextRequestSize();
    void consume(std::span<const float> frames);

    Requests m_requests;
    std::mt19937 m_random;
    bool m_recording = false;
    std::vector<float> m_recorded;
    qint64 m_consumed = 0;
    int m_channelsStarted = 0;
};
