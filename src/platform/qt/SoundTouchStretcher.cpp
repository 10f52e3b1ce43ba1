#include "platform/qt/SoundTouchStretcher.h"

#include "platform/AudioFrames.h"

#include <SoundTouch.h>

static_assert(std::is_same_v<soundtouch::SAMPLETYPE, float>, "the app's sound is float");

SoundTouchStretcher::SoundTouchStretcher() : m_touch(std::make_unique<soundtouch::SoundTouch>())
{
    m_touch->setSampleRate(kAudioFrameRate);
    m_touch->setChannels(kAudioChannels);
    // Quick seek halves the cost and is inaudible on speech.
    m_touch->setSetting(SETTING_USE_QUICKSEEK, 1);
}

SoundTouchStretcher::~SoundTouchStretcher() = default;

void SoundTouchStretcher::setTempo(double tempo)
{
    m_touch->setTempo(tempo);
}

void SoundTouchStretcher::putFrames(std::span<const float> frames)
{
    m_touch->putSamples(frames.data(), uint(frames.size() / kAudioChannels));
}

qint64 SoundTouchStretcher::receiveFrames(std::span<float> out)
{
    return m_touch->receiveSamples(out.data(), uint(out.size() / kAudioChannels));
}

qint64 SoundTouchStretcher::framesAvailable() const
{
    return m_touch->numSamples();
}

void SoundTouchStretcher::clear()
{
    m_touch->clear();
}

void SoundTouchStretcher::flush()
{
    m_touch->flush();
}
