/*
 * Adapts SoundTouch to spans of interleaved float samples, changing tempo while rate and pitch
 * stay neutral.
 */
#include "platform/qt/SoundTouchStretcher.h"

#include "platform/AudioFrames.h"

#include <SoundTouch.h>

// Sample pointers are handed over without conversion, so an integer build of SoundTouch must fail
// here.
static_assert(std::is_same_v<soundtouch::SAMPLETYPE, float>, "the app's sound is float");

void configureSoundTouch(soundtouch::SoundTouch& touch, const SoundTouchSettings& settings)
{
    touch.setSampleRate(kAudioFrameRate);
    touch.setChannels(kAudioChannels);
    touch.setRate(1.0);
    touch.setPitchOctaves(0.0);
    touch.setSetting(SETTING_SEQUENCE_MS, settings.sequenceMs);
    touch.setSetting(SETTING_SEEKWINDOW_MS, settings.seekWindowMs);
    touch.setSetting(SETTING_OVERLAP_MS, settings.overlapMs);
    touch.setSetting(SETTING_USE_QUICKSEEK, settings.quickSeek ? 1 : 0);
}

SoundTouchStretcher::SoundTouchStretcher(const SoundTouchSettings& settings) : m_touch(std::make_unique<soundtouch::SoundTouch>())
{
    configureSoundTouch(*m_touch, settings);
}

SoundTouchStretcher::~SoundTouchStretcher() = default;

void SoundTouchStretcher::setTempo(double tempo)
{
    m_touch->setTempo(tempo);
}

void SoundTouchStretcher::putFrames(std::span<const float> frames)
{
    // SoundTouch counts frames, not single floats: with two channels, 2048 floats would be 1024
    // frames.
    m_touch->putSamples(frames.data(), uint(frames.size() / kAudioChannels));
}

qint64 SoundTouchStretcher::receiveFrames(std::span<float> out)
{
    // May return fewer frames than fit, or 0 when none are ready.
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
    // Pushes the input still held inside through to the output, where clear() discards it.
    m_touch->flush();
}
