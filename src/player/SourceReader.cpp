/*
 * Feeds samples to a caller that pulls them, switching between waiting and reading through the
 * m_buffering flag.
 */
#include "player/SourceReader.h"

#include "platform/AudioSource.h"

#include <algorithm>

SourceReader::SourceReader(AudioSource& source, Frames start, Frames playbackBuffer)
    : m_source(&source), m_position(std::max(start, Frames())), m_playbackBuffer(playbackBuffer)
{
}

AudioRead SourceReader::read(std::span<float> out)
{
    if (m_buffering && !buffered())
        return {};
    m_buffering = false;
    const AudioRead read = m_source->read(m_position, out);
    m_position += Frames(read.frames);
    // An empty read that is not the end turns waiting back on, so the next call has to pass
    // buffered() first.
    m_buffering = read.frames == 0 && !read.ended;
    return read;
}

bool SourceReader::buffered() const
{
    // A source that has stopped loading always passes, as its remaining samples may never fill a
    // playback buffer.
    return m_source->loadState() != AudioLoadState::Loading
        || m_source->decodedLength() >= m_position + m_playbackBuffer;
}
