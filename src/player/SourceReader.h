#pragma once

#include "platform/AudioFrames.h"

#include <span>

class AudioSource;

// Reads a source forward from a position. While the source still loads, the
// first read, and the first after running dry, waits until a playback
// buffer's worth beyond the read position has been decoded: a slow
// connection pauses cleanly instead of stuttering, and a stall is a wait,
// never the end.
class SourceReader
{
public:
    SourceReader(AudioSource& source, Frames start, Frames playbackBuffer);

    AudioRead read(std::span<float> out);
    [[nodiscard]] Frames position() const { return m_position; }

private:
    [[nodiscard]] bool buffered() const;

    AudioSource* m_source;
    Frames m_position;
    Frames m_playbackBuffer;
    bool m_buffering = true;
};
