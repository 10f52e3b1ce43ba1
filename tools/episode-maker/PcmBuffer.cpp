/*
 * Assembles audio as one float vector per channel. The length is read from the first channel
 * alone, so whatever changes the length has to treat the channels alike.
 */
#include "PcmBuffer.h"

#include <algorithm>

// A count of zero or less still gives one channel, because frameCount reads the first one
// unconditionally.
PcmBuffer::PcmBuffer(int sampleRate, int channels)
    : m_sampleRate(sampleRate)
    , m_channels(std::size_t(std::max(channels, 1)))
{
}

long long PcmBuffer::durationMs() const
{
    // Multiplying first keeps the fraction: 22050 frames at 44100 Hz give 500 ms, where dividing
    // first would give 0.
    return static_cast<long long>(frameCount()) * 1000 / m_sampleRate;
}

void PcmBuffer::appendSilence(std::size_t frames)
{
    for (auto& samples : m_channels)
        samples.resize(samples.size() + frames, 0.0F);
}

void PcmBuffer::append(const PcmBuffer& other)
{
    for (std::size_t c = 0; c < m_channels.size() && c < other.m_channels.size(); ++c)
        m_channels[c].insert(m_channels[c].end(), other.m_channels[c].begin(), other.m_channels[c].end());
}

void PcmBuffer::dropFront(std::size_t frames)
{
    // Asking for more frames than there are empties the buffer.
    for (auto& samples : m_channels)
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(std::min(frames, samples.size())));
}

void PcmBuffer::appendMono(const std::vector<float>& samples, float pan)
{
    // Taken before the silence is appended, since that moves the end.
    const std::size_t at = frameCount();
    appendSilence(samples.size());
    if (m_channels.size() == 1) {
        std::copy(samples.begin(), samples.end(), m_channels[0].begin() + std::ptrdiff_t(at));
        return;
    }
    // A gentle placement: the far side keeps at least half the level.
    const float left = pan > 0.0F ? 1.0F - 0.5F * pan : 1.0F;
    // A pan of 0.5 gives 0.75 on the left and 1.0 on the right; a pan of -1 gives 1.0 and 0.5.
    // Channels after the first all take the right gain.
    const float right = pan < 0.0F ? 1.0F + 0.5F * pan : 1.0F;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        m_channels[0][at + i] = samples[i] * left;
        for (std::size_t c = 1; c < m_channels.size(); ++c)
            m_channels[c][at + i] = samples[i] * right;
    }
}

void PcmBuffer::mixMono(std::size_t at, const std::vector<float>& samples)
{
    const std::size_t end = std::min(frameCount(), at + samples.size());
    for (auto& channel : m_channels) {
        for (std::size_t i = at; i < end; ++i)
            channel[i] += samples[i - at];
    }
}

void PcmBuffer::cutTo(std::size_t frames)
{
    if (frames >= frameCount())
        return;
    // A twentieth of a second, 2205 frames at 44100 Hz, or the whole buffer if that is shorter.
    // Counted back from the cut, the gain is 0 on the last frame and rises towards 1.
    const std::size_t fade = std::min(frames, std::size_t(m_sampleRate / 20));
    for (auto& samples : m_channels) {
        samples.resize(frames);
        for (std::size_t i = 0; i < fade; ++i)
            samples[frames - 1 - i] *= float(i) / float(fade);
    }
}
