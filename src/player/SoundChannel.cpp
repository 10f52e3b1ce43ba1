/*
 * Wraps one output channel: position() adds the start offset to the frames heard, and the end
 * handler is looked up only when the end comes, so watchEnd() can set or clear it after
 * construction.
 */
#include "player/SoundChannel.h"

SoundChannel::SoundChannel(AudioOutput& output, AudioPullHandler pull, Frames start) : m_start(start)
{
    m_channel = output.start(std::move(pull), [this] {
        const auto onEnd = m_onEnd; // the handler may drop this channel
        if (onEnd)
            onEnd();
    });
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const
{
    return (m_start + heard()).ms();
}

Frames SoundChannel::heard() const
{
    return m_channel->position();
}

int SoundChannel::underruns() const
{
    return m_channel->underruns();
}

void SoundChannel::stop()
{
    m_channel->stop();
}
