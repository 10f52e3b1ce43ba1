#pragma once

#include <QtGlobal>

#include <memory>

// The few decoded frames between the decoder and the reader: interleaved
// stereo float, written in place at the tail, read from the head.
class FfmpegFrameFifo
{
public:
    [[nodiscard]] qint64 frames() const { return m_end - m_begin; }
    void clear() { m_begin = m_end = 0; }
    void dropFront(qint64 frames);
    // Room for `frames` more at the tail; commit() then keeps what was written there.
    [[nodiscard]] float* tail(qint64 frames);
    void commit(qint64 frames) { m_end += frames; }
    // Moves up to `frames` frames from the head to `out`; returns how many.
    qint64 take(float* out, qint64 frames);

private:
    std::unique_ptr<float[]> m_data;
    qint64 m_capacity = 0; // frames
    qint64 m_begin = 0;
    qint64 m_end = 0;
};
