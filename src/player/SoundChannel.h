#pragma once

#include "platform/AudioFrames.h"

#include <functional>
#include <memory>

class AudioChannel;
class AudioOutput;
class AudioSource;

// The plain path's channel: plays the source from a position through an
// output channel. While the source still loads, the channel starts, and
// resumes after running dry, only once a playback buffer's worth beyond its
// read position has been decoded. Holds the source by reference: the player
// drops every channel before it drops their source.
class SoundChannel
{
public:
    SoundChannel(AudioSource& source, AudioOutput& output, Frames start, Frames playbackBuffer);
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // The position in the source, in ms.
    [[nodiscard]] double position() const;
    [[nodiscard]] int underruns() const;
    // Stops the sound; the position stays.
    void stop();
    // Runs once the output has played the source's last frame; empty: the end is not watched.
    void watchEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    [[nodiscard]] bool buffered() const;

    AudioSource& m_source;
    Frames m_start;
    Frames m_readPosition;
    Frames m_playbackBuffer;
    bool m_buffering = true;
    std::function<void()> m_onEnd;
    std::unique_ptr<AudioChannel> m_channel;
};
