/*
 * Renders a chapter as PCM of an exact length. The constructor creates a synthesiser for speech or
 * leaves the pointer null, and render() takes the tone path when it is null. On the speech path
 * the parts are laid end to end, fitted to the length and only then mixed with the bed.
 */
#include "ChapterRenderer.h"

#include "DemoContent.h"
#include "Signals.h"
#include "SpeechSynthesizer.h"

#include <algorithm>
#include <cmath>

namespace {

// espeak-ng speaks close to full scale; with the bed under it that would clip.
void normalise(std::vector<float>& samples)
{
    constexpr float targetPeak = 0.6F;
    float peak = 0.0F;
    for (const float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    // A peak of 0.9 gives a factor of two thirds. Pure silence is left alone, which avoids
    // dividing by zero.
    if (peak > 0.0F) {
        for (float& sample : samples)
            sample *= targetPeak / peak;
    }
}

} // namespace

ChapterRenderer::ChapterRenderer(int sampleRate, int channels, SignalKind signal)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_speech(signal == SignalKind::Speech ? std::make_unique<SpeechSynthesizer>(sampleRate) : nullptr)
{
}

// Defined here because the header only declares SpeechSynthesizer, and unique_ptr needs the full
// type to delete it.
ChapterRenderer::~ChapterRenderer() = default;

std::optional<PcmBuffer> ChapterRenderer::render(const ChapterScript& chapter, int index, int seconds)
{
    const std::size_t total = std::size_t(seconds) * std::size_t(m_sampleRate);
    PcmBuffer pcm(m_sampleRate, m_channels);
    if (!m_speech) {
        pcm.appendMono(steppedTone(m_sampleRate, total, index));
        return pcm;
    }
    pcm.appendMono(chapterChime(m_sampleRate));
    for (const SpokenTurn& turn : chapter.turns) {
        if (turn.text.isEmpty())
            continue;
        std::optional<std::vector<float>> speech = m_speech->speak(turn.text, turn.voice);
        if (!speech)
            return std::nullopt;
        // Each turn is scaled on its own, so a quiet voice and a loud one reach the same peak.
        normalise(*speech);
        pcm.appendMono(*speech, turn.pan);
        pcm.appendSilence(std::size_t(m_sampleRate) * 3 / 10);
    }
    // The sizes are unsigned, so the padding is worked out only when the audio is not longer than
    // the total.
    if (pcm.frameCount() > total)
        pcm.cutTo(total);
    else
        pcm.appendSilence(total - pcm.frameCount());
    pcm.mixMono(0, musicBed(m_sampleRate, total));
    return pcm;
}
