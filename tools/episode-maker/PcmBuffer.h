#pragma once

#include <cstddef>
#include <vector>

// Planar float audio being assembled for one file: one sample vector per
// channel, all of the same length.
class PcmBuffer
{
public:
    PcmBuffer(int sampleRate, int channels);

    [[nodiscard]] int sampleRate() const { return m_sampleRate; }
    [[nodiscard]] int channelCount() const { return int(m_channels.size()); }
    [[nodiscard]] std::size_t frameCount() const { return m_channels.front().size(); }
    [[nodiscard]] const std::vector<float>& channel(int index) const { return m_channels[std::size_t(index)]; }
    [[nodiscard]] long long durationMs() const;

    void appendSilence(std::size_t frames);
    // Appends another buffer of the same layout.
    void append(const PcmBuffer& other);
    // Removes frames from the front (what an encoder has taken).
    void dropFront(std::size_t frames);
    // pan runs from -1 (left) to 1 (right); a mono buffer ignores it.
    void appendMono(const std::vector<float>& samples, float pan = 0.0F);
    // Adds a mono signal onto the frames from `at` on; frames beyond the end are dropped.
    void mixMono(std::size_t at, const std::vector<float>& samples);
    // Cuts the buffer to `frames`, fading out over the last few milliseconds.
    void cutTo(std::size_t frames);

private:
    int m_sampleRate;
    std::vector<std::vector<float>> m_channels;
};
