/*
 * Starts, pauses, seeks and times the sound, and turns the buttons and the slider into these
 * operations. On the plain path setPosition() does the main work: it pauses, then builds a new
 * channel at the wanted place, so play() is a seek to the stored pause position. A channel that
 * exists counts as playing, even the stopped one doStop() leaves behind. m_watch, cleared while
 * the user drags, keeps the timer's ticks away from the slider.
 */
#include "controls/Control.h"
#include "player/SoundChannel.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "player/SourceReader.h"
#include "player/Timecode.h"

#include "events/EventNames.h"

#include <algorithm>
#include <cmath>

// Playback on the plain path: the decoded source plays through its own
// channel. The speed path branches off at each operation.

void SoundPlayer::play()
{
    if (!m_host.playerview().visible())
        return;
    if (onSpeedPath()) {
        playSpeed();
        return;
    }
    m_watch = true;
    setPosition(m_pausePosition > 0 ? double(m_pausePosition) : 0.0);
    // setPosition() leaves no channel when there is no sound or the position lies at the end, and
    // then no "play" is sent.
    if (m_soundChannel)
        dispatchEvent(Events::play);
}

void SoundPlayer::pause()
{
    if (!m_soundChannel)
        return;
    if (onSpeedPath()) {
        pauseSpeed();
        return;
    }
    m_pausePosition = qint64(m_soundChannel->position());
    m_soundChannel->stop();
    m_soundChannel->watchEnd({});
    m_soundChannel.reset();
    // Sent last, so that a listener finds playing() false and position() at the stored pause
    // position.
    dispatchEvent(Events::pause);
}

void SoundPlayer::setPosition(double ms)
{
    if (onSpeedPath()) {
        setPositionSpeed(ms);
        return;
    }
    pause();
    if (m_sound) {
        const Frames start = Frames::fromMs(ms);
        // Each channel gets its own reader. The same start goes to the reader and to the channel,
        // which keeps position() in source time.
        m_soundChannel = std::make_unique<SoundChannel>(
            m_services.output,
            [reader = SourceReader(*m_sound, start, Frames::fromMs(kPlaybackBufferMs))](std::span<float> out) mutable {
                return reader.read(out);
            },
            start);
        m_soundChannel->watchEnd([this] { onChannelEnd(); });
        // With 61200 ms decoded, a seek to 61200 or beyond completes the episode at once, and
        // pause() drops the new channel.
        if (ms >= std::ceil(decodedLengthMs())) {
            dispatchEvent(Events::playbackcompleted);
            pause();
        }
    }
    // Clears what the pause() calls above stored, so after a seek to the end the next play()
    // begins at 0.
    m_pausePosition = 0;
}

void SoundPlayer::onChannelEnd()
{
    dispatchEvent(Events::playbackcompleted);
    // Does nothing if a listener of the event has already dropped the channel.
    pause();
}

void SoundPlayer::onPlayTimer()
{
    if (!m_soundChannel || !m_watch)
        return;
    const double position = currentPosition();
    const double length = decodedLengthMs();
    SliderControl* slide = m_controls->slide();
    // The slider rounds up and the times round down: 30500 of 61200 ms is 31 of 62 on the slider,
    // a fraction of 0.5, with times for 30 and 61 seconds.
    slide->setValue(std::ceil(position / 1000.0));
    slide->setMaximum(std::ceil(length / 1000.0));
    setPlayedFraction(slide->maximum() > 0 ? std::min(1.0, slide->value() / slide->maximum()) : 0.0);
    setElapse(secondsToTimecode(std::floor(position / 1000.0)));
    setTote(secondsToTimecode(std::floor(length / 1000.0)));
    dispatchEvent(Events::timeread);
}

void SoundPlayer::onDraggingChanged()
{
    if (m_controls->slide()->dragging())
        m_watch = false; // the ticks leave the slider and the time to the user
    else
        checkPlayhead();
}

void SoundPlayer::checkPlayhead()
{
    // Letting go of the slider plays from there, even if playback was paused before.
    setPosition(std::ceil(m_controls->slide()->value() * 1000.0));
    m_controls->showOnly(m_controls->pauseBtn());
    m_host.checkPlayerList();
    m_watch = true;
}

void SoundPlayer::onPlayBtn()
{
    m_controls->showOnly(m_controls->pauseBtn());
    play();
    readTime();
}

void SoundPlayer::onPauseBtn()
{
    pause();
    m_controls->showOnly(m_controls->resumeBtn());
}

void SoundPlayer::onResumeBtn()
{
    play();
    m_controls->showOnly(m_controls->pauseBtn());
}

void SoundPlayer::playPause()
{
    // Goes by the button on show and not by playing(), because the pause button also shows during
    // a load that has no channel yet.
    if (m_controls->pauseBtn()->visible())
        onPauseBtn();
    else if (m_controls->resumeBtn()->visible())
        onResumeBtn();
    else if (m_controls->playBtn()->visible())
        onPlayBtn();
}

void SoundPlayer::doChapNext()
{
    const int chapters = int(m_host.chapterArray().size());
    if (chapters == 0)
        return;
    // Wraps round: of 5 chapters, 4 is followed by 0, and doChapPrev() goes from 0 to 4.
    m_count = m_count < chapters - 1 ? m_count + 1 : 0;
    jumpToChapter();
}

void SoundPlayer::doChapPrev()
{
    const int chapters = int(m_host.chapterArray().size());
    if (chapters == 0)
        return;
    m_count = m_count > 0 ? m_count - 1 : chapters - 1;
    jumpToChapter();
}

void SoundPlayer::jumpToChapter()
{
    // setCount() accepts any number, hence the clamp. The list must not be empty, or the upper
    // bound would be -1, below the lower; both callers return early in that case.
    m_count = std::clamp(m_count, 0, int(m_host.chapterArray().size()) - 1);
    m_host.selectChapterRow(m_count);
    const std::optional<double> start = chapterStartSeconds(m_host.chapterArray().at(m_count).start);
    if (!start)
        return;
    setPosition(*start * 1000.0);
    m_controls->showOnly(m_controls->pauseBtn());
}

double SoundPlayer::currentPosition() const
{
    if (!m_soundChannel)
        return 0;
    return onSpeedPath() ? readposition() : m_soundChannel->position();
}

double SoundPlayer::position() const
{
    if (m_soundChannel)
        return currentPosition();
    // Each path keeps its pause position in a field of its own.
    return double(onSpeedPath() ? m_advancedPausePosition : m_pausePosition);
}

double SoundPlayer::skipOrigin() const
{
    return std::ceil(position());
}

void SoundPlayer::jumpAhead()
{
    // With 60000 ms decoded, a skip from 44000 lands on 59000, while one from 45000 would reach
    // 60000 and so goes to 0.
    const double target = skipOrigin() + kSkipMs;
    // A skip that would reach the end starts the episode again.
    skipTo(target < decodedLengthMs() ? target : 0.0);
}

void SoundPlayer::jumpBack()
{
    const double target = skipOrigin() - kSkipMs;
    skipTo(target > 0 ? target : 0.0);
}

void SoundPlayer::skipTo(double ms)
{
    setPosition(ms);
    m_controls->showOnly(m_controls->pauseBtn());
    m_host.checkPlayerList();
}

void SoundPlayer::doStop()
{
    // Unlike pause(), this stores no position and sends no event.
    if (m_soundChannel) {
        m_soundChannel->stop();
        m_soundChannel->watchEnd({});
    }
    m_controls->showOnly(m_controls->playBtn());
}

void SoundPlayer::readTime()
{
    if (!playing())
        return;
    setElapse(m_currenttime);
    dispatchEvent(Events::timeread);
}
