/*
 * What the engine reports about playback becomes events here, and each tick is spread over the
 * slider, the time texts and the played fraction. User seeks, chapter jumps and skips all go
 * through jumpTo(), which moves the engine and shows the pause button. The slider works both ways:
 * playTick() writes it, and checkPlayhead() reads it back as the target of a seek. That seek ends
 * by turning the engine's watch on again, which startSeek() turns off.
 */
#include "player/SoundPlayer.h"

#include "events/EventNames.h"
#include "player/SoundPlayerHost.h"
#include "player/Timecode.h"

#include <algorithm>
#include <cmath>

// What playback shows: the ticks on the slider and the times, the buttons
// and the jumps. The engine plays; the events follow what it reports.

void SoundPlayer::played()
{
    dispatchEvent(Events::play);
}

void SoundPlayer::paused()
{
    dispatchEvent(Events::pause);
}

void SoundPlayer::completed()
{
    dispatchEvent(Events::playbackcompleted);
}

void SoundPlayer::playTick()
{
    const double position = m_engine.currentPosition();
    const double length = m_engine.decodedLengthMs();
    SliderControl* slide = m_controls->slide();
    // The slider rounds up while the texts round down: at 84.2 seconds it stands at 85 and the
    // elapsed time reads 01:24.
    slide->setValue(std::ceil(position / 1000.0));
    slide->setMaximum(std::ceil(length / 1000.0));
    // While the maximum is 0 the fraction is 0, which avoids a division by zero; the cap holds it
    // at 1 if the position passes the length decoded so far.
    setPlayedFraction(slide->maximum() > 0 ? std::min(1.0, slide->value() / slide->maximum()) : 0.0);
    setElapse(secondsToTimecode(std::floor(position / 1000.0)));
    setTote(secondsToTimecode(std::floor(length / 1000.0)));
    showTimes(position / 1000.0, length / 1000.0);
    // Sent last, so that listeners find the slider and the times already updated.
    dispatchEvent(Events::timeread);
}

void SoundPlayer::showTimes(double elapsedSeconds, double lengthSeconds)
{
    // Whole seconds of each, so that elapsed and remaining add up to the total shown.
    const double elapsed = std::max(0.0, std::floor(elapsedSeconds));
    // At 84.7 of 600.9 seconds, 84 elapsed leaves 516, shown as 08:36; with 01:24 that makes the
    // total of 10:00.
    const double left = std::max(0.0, std::floor(lengthSeconds) - elapsed);
    setRemaining(u'\u2212' + secondsToTimecode(left));
    setElapsedWords(QStringLiteral("Elapsed ") + secondsInWords(elapsed));
    setRemainingWords(secondsInWords(left) + QStringLiteral(" left"));
}

void SoundPlayer::seekTo(double seconds)
{
    // Set first, because checkPlayhead() takes its target from the slider.
    m_controls->slide()->setValue(seconds);
    tellPosition();
    checkPlayhead();
}

void SoundPlayer::tellPosition()
{
    const SliderControl& slide = *m_controls->slide();
    setPositionWords(positionInWords(slide.value(), slide.maximum()));
}

void SoundPlayer::seekBy(double seconds)
{
    // Within the slider's range as the view draws it: at least a second long.
    const SliderControl& slide = *m_controls->slide();
    // The upper bound stays above the lower one even while the maximum is 0, as std::clamp
    // requires.
    seekTo(std::clamp(slide.value() + seconds, slide.minimum(), std::max(slide.maximum(), slide.minimum() + 1)));
}

void SoundPlayer::checkPlayhead()
{
    jumpTo(std::ceil(m_controls->slide()->value() * 1000.0));
    m_host.checkPlayerList();
    m_engine.setWatch(true);
}

void SoundPlayer::jumpTo(double ms)
{
    setPosition(ms);
    m_controls->showOnly(m_controls->pauseBtn());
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
    const int count = m_host.count();
    // Wraps around: with 5 chapters, 4 is followed by 0.
    jumpToChapter(count < chapters - 1 ? count + 1 : 0);
}

void SoundPlayer::doChapPrev()
{
    const int chapters = int(m_host.chapterArray().size());
    if (chapters == 0)
        return;
    const int count = m_host.count();
    jumpToChapter(count > 0 ? count - 1 : chapters - 1);
}

void SoundPlayer::jumpToChapter(int index)
{
    // Needs at least one chapter, which both callers check: with none, the upper bound would be
    // -1, below the lower.
    index = std::clamp(index, 0, int(m_host.chapterArray().size()) - 1);
    m_host.chooseChapter(index);
    // The chapter is selected by now, so one without a usable start is chosen while playback stays
    // where it was.
    const std::optional<double> start = chapterStartSeconds(m_host.chapterArray().at(index).start);
    if (start)
        jumpTo(*start * 1000.0);
}

double SoundPlayer::skipOrigin() const
{
    return std::ceil(position());
}

void SoundPlayer::jumpAhead()
{
    // At 590000 of 600000 ms the target is 605000, so playback goes to 0.
    const double target = skipOrigin() + kSkipMs;
    // A skip that would reach the end starts the episode again.
    skipTo(target < m_engine.decodedLengthMs() ? target : 0.0);
}

void SoundPlayer::jumpBack()
{
    const double target = skipOrigin() - kSkipMs;
    skipTo(target > 0 ? target : 0.0);
}

void SoundPlayer::skipTo(double ms)
{
    jumpTo(ms);
    m_host.checkPlayerList();
}

void SoundPlayer::doStop()
{
    m_engine.stopChannel();
    m_controls->showOnly(m_controls->playBtn());
}

void SoundPlayer::readTime()
{
    if (!playing())
        return;
    setElapse(m_currenttime);
    dispatchEvent(Events::timeread);
}
