#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

// Speech from espeak-ng, when it is installed: one call writes a WAV file,
// which is read back as mono samples at the episode's rate.
class SpeechSynthesizer
{
public:
    explicit SpeechSynthesizer(int sampleRate);

    [[nodiscard]] static bool isAvailable();
    [[nodiscard]] std::optional<std::vector<float>> speak(const QString& text, const QString& voice);

private:
    int m_sampleRate;
    QTemporaryDir m_scratch;
    int m_calls = 0;
};
