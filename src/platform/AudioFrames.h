#pragma once

#include <QtGlobal>

#include <cmath>
#include <compare>

// The sound inside the app is stereo, 32-bit float, 44,100 frames a second,
// whatever the file holds.
inline constexpr int kAudioFrameRate = 44100;
inline constexpr int kAudioChannels = 2;

// A position or a length in that sound, counted in frames (one sample per
// channel). The only place where milliseconds become frames and back.
class Frames
{
public:
    constexpr Frames() = default;
    constexpr explicit Frames(qint64 count) : m_count(count) {}

    // ms × 44.1, the fraction dropped.
    [[nodiscard]] static Frames fromMs(double ms) { return Frames(qint64(std::floor(ms * 441.0 / 10.0))); }

    [[nodiscard]] constexpr qint64 count() const { return m_count; }
    [[nodiscard]] constexpr double ms() const { return double(m_count) * 10.0 / 441.0; }
    // Interleaved floats the frames take.
    [[nodiscard]] constexpr qsizetype samples() const { return qsizetype(m_count) * kAudioChannels; }

    constexpr auto operator<=>(const Frames&) const = default;
    constexpr Frames operator+(Frames other) const { return Frames(m_count + other.m_count); }
    constexpr Frames operator-(Frames other) const { return Frames(m_count - other.m_count); }
    constexpr Frames& operator+=(Frames other)
    {
        m_count += other.m_count;
        return *this;
    }

private:
    qint64 m_count = 0;
};

// What one read of frames gave: how many were written, and whether nothing
// will ever follow them (the end of the sound, as far as it will ever load).
// Fewer frames than asked without `ended` means the rest is not there yet.
struct AudioRead
{
    qint64 frames = 0;
    bool ended = false;
};
