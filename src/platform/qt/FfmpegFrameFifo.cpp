/*
 * Keeps its frames in one flat buffer, live from m_begin up to m_end. A writer gets room from
 * tail(), writes there and commits what it wrote, while take() copies from the head and then drops
 * it. Reading only moves m_begin, so the space in front is won back when the buffer empties or
 * when tail() runs short of room.
 */
#include "platform/qt/FfmpegFrameFifo.h"

#include "platform/AudioFrames.h"

#include <algorithm>
#include <cstring>

void FfmpegFrameFifo::dropFront(qint64 frames)
{
    m_begin = std::min(m_end, m_begin + std::max<qint64>(0, frames));
    if (m_begin == m_end)
        clear();
}

// The pointer holds only until the next call, which may move the frames or replace the buffer.
float* FfmpegFrameFifo::tail(qint64 frames)
{
    if (m_end + frames > m_capacity) {
        const qint64 held = m_end - m_begin;
        // With capacity 100 and frames 60 to 90 held, a request for 30 slides the held ones to the
        // front; a request for 80 needs 110 and grows the buffer to 200.
        if (held + frames > m_capacity) {
            // Geometric growth: a burst of frames costs a few copies, not one per frame.
            const qint64 capacity = std::max(held + frames, 2 * m_capacity);
            auto grown = std::make_unique_for_overwrite<float[]>(std::size_t(capacity) * kAudioChannels);
            if (held > 0)
                std::memcpy(grown.get(), m_data.get() + m_begin * kAudioChannels, std::size_t(held) * kAudioChannels * sizeof(float));
            m_data = std::move(grown);
            m_capacity = capacity;
        } else if (held > 0) {
            std::memmove(m_data.get(), m_data.get() + m_begin * kAudioChannels, std::size_t(held) * kAudioChannels * sizeof(float));
        }
        m_begin = 0;
        m_end = held;
    }
    return m_data.get() + m_end * kAudioChannels;
}

qint64 FfmpegFrameFifo::take(float* out, qint64 frames)
{
    const qint64 count = std::max<qint64>(0, std::min(frames, m_end - m_begin));
    if (count > 0)
        std::memcpy(out, m_data.get() + m_begin * kAudioChannels, std::size_t(count) * kAudioChannels * sizeof(float));
    dropFront(count);
    return count;
}
