#pragma once

#include <cstddef>
#include <vector>

// Synthetic mono signals, all deterministic: the same arguments give the same samples.

// Three falling notes that open a chapter of a spoken episode.
[[nodiscard]] std::vector<float> chapterChime(int sampleRate);

// A quiet low chord laid under speech, so that pauses are not dead air.
[[nodiscard]] std::vector<float> musicBed(int sampleRate, std::size_t frames);

// The signal of an episode made without speech: a tone whose pitch steps every
// second, so that any position of the file can be told apart by ear and by analysis.
// `voice` shifts the pitches, so that chapters differ.
[[nodiscard]] std::vector<float> steppedTone(int sampleRate, std::size_t frames, int voice);
