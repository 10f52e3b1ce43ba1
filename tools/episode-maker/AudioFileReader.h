#pragma once

#include <QString>

#include <optional>
#include <vector>

// Decodes a whole audio file (here: the WAV files of the speech synthesiser)
// into mono float samples at the given rate.
[[nodiscard]] std::optional<std::vector<float>> readMonoAudio(const QString& path, int sampleRate);
