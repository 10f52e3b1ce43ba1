#include "player/SampleFilter.h"
#include "player/SoundChannel.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"

#include "controls/Control.h"
#include "events/EventNames.h"
#include "platform/AudioSource.h"
#include "platform/TimeStretcher.h"

#include <cmath>

// Playback on the speed path: the source's frames go through the stretcher
// into a generated sound, and the position in the source is reckoned from
// the output heard since the last reference point.

bool SoundPlayer::onSpeedPath() const
{
    return m_filter && speedPath();
}

void SoundPlayer::makeSpeedMembers()
{
    if (!m_sound)
        return;
    pause();
    m_filter.reset();
    m_stretcher = m_services.stretchers.create();
    m_filter = std::make_unique<SampleFilter>(*m_sound, *m_stretcher, Frames::fromMs(kPlaybackBufferMs));
    m_filter->setTempo(1);
    m_outputSound = [filter = m_filter.get()](std::span<float> out) { return filter->fill(out); };
    m_channelOffset = Frames();
    m_filterChangedOutputPosition = 0;
    m_filterChangedPosition = 0;
}

// The filter reads the sound: both go before a new one replaces it.
void SoundPlayer::dropSound()
{
    m_soundChannel.reset();
    m_outputSound = {};
    m_filter.reset();
    m_stretcher.reset();
    m_sound.reset();
}

Frames SoundPlayer::outputFrames() const
{
    return m_channelOffset + (m_soundChannel ? m_soundChannel->heard() : Frames());
}

double SoundPlayer::readposition() const
{
    if (!m_soundChannel || m_simpleplayer || !m_filter)
        return 0;
    return m_filterChangedPosition + (outputPosition() - m_filterChangedOutputPosition) * m_filter->tempo();
}

void SoundPlayer::beforeUpdateFilter()
{
    m_filterChangedPosition = m_advancedPausePosition > 0 ? double(m_advancedPausePosition) : readposition();
    m_filterChangedOutputPosition = outputPosition();
}

void SoundPlayer::updateFilter(double factor)
{
    if (!m_stretcher)
        return;
    beforeUpdateFilter();
    m_filter->setTempo(factor);
}

void SoundPlayer::playSpeed()
{
    m_watch = true;
    m_advancedPausePosition = 0;
    m_soundChannel = std::make_unique<SoundChannel>(m_services.output, m_outputSound);
    m_soundChannel->watchEnd([this] { onChannelEnd(); });
    dispatchEvent(Events::play);
}

void SoundPlayer::pauseSpeed()
{
    // Stopped first, so that what it has heard no longer moves.
    m_soundChannel->stop();
    m_advancedPausePosition = qint64(readposition());
    // What was handed out but not heard plays again on resume.
    m_filter->moveOutputBack(outputFrames());
    m_channelOffset += m_soundChannel->heard();
    m_soundChannel->watchEnd({});
    m_soundChannel.reset();
    dispatchEvent(Events::pause);
}

void SoundPlayer::setPositionSpeed(double ms)
{
    pause();
    m_filter->setSourcePosition(Frames::fromMs(ms));
    m_filterChangedPosition = ms;
    m_filterChangedOutputPosition = outputPosition();
    m_advancedPausePosition = 0;
    play();
}
