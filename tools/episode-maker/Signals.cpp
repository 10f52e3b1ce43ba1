/*
 * Computes mono sounds from sine waves, with no random source and no state kept between calls.
 * Each generator fades both ends of its signal before returning it.
 */
#include "Signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

// Short linear fades at both ends keep cuts between signals free of clicks.
void fadeEnds(std::vector<float>& samples, int sampleRate)
{
    // Five milliseconds, 220 frames at 44100 Hz, and at most half the signal so that the two fades
    // never overlap. With fewer than two samples this is 0 and the loop, with its division, does
    // not run.
    const std::size_t fade = std::min(samples.size() / 2, std::size_t(sampleRate / 200));
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = float(i) / float(fade);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

} // namespace

std::vector<float> chapterChime(int sampleRate)
{
    const double notes[] = { 880.0, 659.25, 440.0 };
    const std::size_t noteFrames = std::size_t(sampleRate) / 4;
    // Notes start a quarter of a second apart and ring for three quarters, so they overlap and are
    // added up. At 44100 Hz that makes 55125 frames, 1.25 seconds, just enough for the last note.
    std::vector<float> samples(noteFrames * 3 + std::size_t(sampleRate) / 2, 0.0F);
    for (std::size_t n = 0; n < 3; ++n) {
        for (std::size_t i = 0; i < noteFrames * 3 && n * noteFrames + i < samples.size(); ++i) {
            const double t = double(i) / sampleRate;
            const double decay = std::exp(-4.0 * t);
            samples[n * noteFrames + i] += float(0.25 * decay * std::sin(twoPi * notes[n] * t));
        }
    }
    fadeEnds(samples, sampleRate);
    return samples;
}

std::vector<float> musicBed(int sampleRate, std::size_t frames)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // Moves between 0.5 and 1.0 once every ten seconds.
        const double swell = 0.75 + 0.25 * std::sin(twoPi * 0.1 * t);
        samples[i] = float(0.02 * swell * (std::sin(twoPi * 110.0 * t) + 0.6 * std::sin(twoPi * 164.81 * t)));
    }
    fadeEnds(samples, sampleRate);
    return samples;
}

std::vector<float> steppedTone(int sampleRate, std::size_t frames, int voice)
{
    std::vector<float> samples(frames);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t second = i / std::size_t(sampleRate);
        // Eight pitches from 220 to 412.5 Hz, 27.5 Hz apart, repeating after eight seconds. Voice
        // 1 starts three steps up, at 302.5 Hz.
        const double hz = 220.0 * (1.0 + 0.125 * double((second + std::size_t(voice) * 3) % 8));
        // Adding up the phase keeps the wave continuous when the pitch changes; computing it from
        // the time would make it jump at each step.
        phase += twoPi * hz / sampleRate;
        samples[i] = float(0.3 * std::sin(phase) + 0.1 * std::sin(3.0 * phase));
    }
    fadeEnds(samples, sampleRate);
    return samples;
}
