#include "player/PlaybackEngine.h"

#include "platform/TimeStretcher.h"
#include "player/SampleFilter.h"
#include "player/SoundChannel.h"

// Playback on the speed path: the source's frames go through the stretcher
// into a generated sound, and the position in the source is reckoned from
// the output heard since the last reference point.

bool PlaybackEngine::onSpeedPath() const
{
    return m_filter && speedPath();
}

void PlaybackEngine::makeSpeedMembers()
{
    if (!m_sound)
        return;
    // A resume before the threshold played on the plain path: the speed
    // path goes on from there, not from the start.
    pause();
    const qint64 from = m_pausePosition;
    m_pausePosition = 0;
    m_filter.reset();
    m_stretcher = m_services.stretchers.create();
    m_filter = std::make_unique<SampleFilter>(*m_sound, *m_stretcher, Frames::fromMs(kPlaybackBufferMs));
    m_filter->setTempo(1);
    m_outputSound = [filter = m_filter.get()](std::span<float> out) { return filter->fill(out); };
    m_channelOffset = Frames();
    m_filterChangedOutputPosition = 0;
    m_filterChangedPosition = double(from);
    m_advancedPausePosition = from;
    if (from > 0)
        m_filter->setSourcePosition(Frames::fromMs(double(from)));
}

Frames PlaybackEngine::outputFrames() const
{
    return m_channelOffset + (m_soundChannel ? m_soundChannel->heard() : Frames());
}

double PlaybackEngine::readposition() const
{
    if (!m_soundChannel || m_simpleplayer || !m_filter)
        return 0;
    return m_filterChangedPosition + (outputPosition() - m_filterChangedOutputPosition) * m_filter->tempo();
}

void PlaybackEngine::beforeUpdateFilter()
{
    m_filterChangedPosition = m_advancedPausePosition > 0 ? double(m_advancedPausePosition) : readposition();
    m_filterChangedOutputPosition = outputPosition();
}

void PlaybackEngine::updateFilter(double factor)
{
    if (!m_stretcher)
        return;
    beforeUpdateFilter();
    m_filter->setTempo(factor);
}

void PlaybackEngine::playSpeed()
{
    m_watch = true;
    m_advancedPausePosition = 0;
    m_soundChannel = std::make_unique<SoundChannel>(m_services.output, m_outputSound);
    m_soundChannel->watchEnd([this] { onChannelEnd(); });
    m_host.played();
}

void PlaybackEngine::pauseSpeed()
{
    // Stopped first, so that what it has heard no longer moves.
    m_soundChannel->stop();
    m_advancedPausePosition = qint64(readposition());
    // What was handed out but not heard plays again on resume.
    m_filter->moveOutputBack(outputFrames());
    m_channelOffset += m_soundChannel->heard();
    m_soundChannel->watchEnd({});
    m_soundChannel.reset();
    m_host.paused();
}

void PlaybackEngine::setPositionSpeed(double ms)
{
    pause();
    m_filter->setSourcePosition(Frames::fromMs(ms));
    m_filterChangedPosition = ms;
    m_filterChangedOutputPosition = outputPosition();
    m_advancedPausePosition = 0;
    play();
}
