/*
 * Turns text into samples by running espeak-ng as a separate process and reading back the WAV file
 * it writes. Each call blocks until the process ends, and the files are numbered by call in the
 * object's own temporary directory.
 */
#include "SpeechSynthesizer.h"

#include "AudioFileReader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString program = u"espeak-ng"_s;
constexpr int timeoutMs = 120'000;

} // namespace

SpeechSynthesizer::SpeechSynthesizer(int sampleRate)
    : m_sampleRate(sampleRate)
{
}

bool SpeechSynthesizer::isAvailable()
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::optional<std::vector<float>> SpeechSynthesizer::speak(const QString& text, const QString& voice)
{
    if (!m_scratch.isValid())
        return std::nullopt;
    const QString wav = m_scratch.filePath(QString::number(++m_calls) + u".wav"_s);
    QProcess espeak;
    // The text goes in as one argument: no shell sees it.
    espeak.start(program, { u"-v"_s, voice, u"-w"_s, wav, u"--"_s, text });
    // A program that does not start, takes over two minutes, crashes or reports an error gives an
    // empty result.
    if (!espeak.waitForFinished(timeoutMs) || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0)
        return std::nullopt;
    std::optional<std::vector<float>> samples = readMonoAudio(wav, m_sampleRate);
    QFile::remove(wav);
    return samples;
}
