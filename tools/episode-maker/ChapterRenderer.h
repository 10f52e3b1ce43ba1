#pragma once

#include "PcmBuffer.h"

#include <memory>
#include <optional>

struct ChapterScript;
class SpeechSynthesizer;

enum class SignalKind { Speech, Tone };

// Turns one chapter's script into exactly `seconds` of audio: with speech, a
// chime, the spoken turns and a quiet music bed under all of it (speech that
// runs long is faded out at the end); without, the stepped test tone.
class ChapterRenderer
{
public:
    ChapterRenderer(int sampleRate, int channels, SignalKind signal);
    ~ChapterRenderer();

    [[nodiscard]] std::optional<PcmBuffer> render(const ChapterScript& chapter, int index, int seconds);

private:
    int m_sampleRate;
    int m_channels;
    std::unique_ptr<SpeechSynthesizer> m_speech;
};
