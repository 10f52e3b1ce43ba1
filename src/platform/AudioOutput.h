#pragma once

#include "platform/AudioFrames.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

// Fills `out` (interleaved stereo, out.size() / 2 frames at most) and says how
// many frames it wrote; fewer than asked, even none, when the data is not
// ready; `ended` when nothing will follow. Runs on the event thread and must
// return at once.
using AudioPullHandler = std::function<AudioRead(std::span<float> out)>;

// One playing sound of an output.
class AudioChannel
{
public:
    virtual ~AudioChannel() = default; // stops it; no handler runs afterwards
    // Stops pulling and playing; the position stays where it was.
    virtual void stop() = 0;
    // Frames heard since the channel started.
    [[nodiscard]] virtual Frames position() const = 0;
    // Times the channel asked for frames and got none although the sound had not ended.
    [[nodiscard]] virtual int underruns() const = 0;
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Starts a channel that pulls frames until the handler reports the end;
    // `onEnd` runs later on the event thread, once the last frame has been heard.
    [[nodiscard]] virtual std::unique_ptr<AudioChannel> start(AudioPullHandler pull, std::function<void()> onEnd) = 0;
    // False while what plays cannot be heard: there is no sound device, or it
    // would not open. The channels still run at real-time pace.
    [[nodiscard]] virtual bool audible() const = 0;
};

// Every output plays through this: decoded sound may overshoot full scale.
inline AudioRead pullClamped(const AudioPullHandler& pull, std::span<float> out)
{
    AudioRead read = pull(out);
    read.frames = std::clamp<qint64>(read.frames, 0, qint64(out.size() / kAudioChannels));
    for (float& sample : out.first(std::size_t(read.frames) * kAudioChannels))
        sample = std::clamp(sample, -1.0f, 1.0f);
    return read;
}
