#pragma once

#include "platform/AudioFrames.h"
#include "platform/AudioOutput.h"

#include <functional>
#include <memory>

// A channel of the player: plays the frames of a pull handler through an
// output channel. On the plain path the handler reads the source from
// `start`; on the speed path it is the generated sound, counted from 0.
class SoundChannel
{
public:
    SoundChannel(AudioOutput& output, AudioPullHandler pull, Frames start = Frames());
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // `start` plus what has been heard, in ms.
    [[nodiscard]] double position() const;
    // Frames heard since the channel started.
    [[nodiscard]] Frames heard() const;
    [[nodiscard]] int underruns() const;
    // Stops the sound; the position stays.
    void stop();
    // Runs once the output has played the last frame; empty: the end is not watched.
    void watchEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    Frames m_start;
    std::function<void()> m_onEnd;
    std::unique_ptr<AudioChannel> m_channel;
};
