#include "player/SoundChannel.h"

#include "platform/AudioOutput.h"
#include "platform/AudioSource.h"

SoundChannel::SoundChannel(AudioSource& source, AudioOutput& output, Frames start, Frames playbackBuffer)
    : m_source(source), m_start(std::max(start, Frames())), m_readPosition(m_start), m_playbackBuffer(playbackBuffer)
{
    m_channel = output.start(
        [this](std::span<float> out) {
            if (m_buffering && !buffered())
                return AudioRead{};
            m_buffering = false;
            const AudioRead read = m_source.read(m_readPosition, out);
            m_readPosition += Frames(read.frames);
            m_buffering = read.frames == 0 && !read.ended;
            return read;
        },
        [this] {
            const auto onEnd = m_onEnd; // the handler may drop this channel
            if (onEnd)
                onEnd();
        });
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const
{
    return (m_start + m_channel->position()).ms();
}

int SoundChannel::underruns() const
{
    return m_channel->underruns();
}

void SoundChannel::stop()
{
    m_channel->stop();
}

bool SoundChannel::buffered() const
{
    return m_source.loadState() != AudioLoadState::Loading
        || m_source.decodedLength() >= m_readPosition + m_playbackBuffer;
}
