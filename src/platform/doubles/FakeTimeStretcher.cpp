/*
 * Changes tempo by skipping or repeating whole frames, without any blending. The read position
 * m_nextFrame is fractional and moves on by m_tempo for each frame written, so a tempo of 2 takes
 * every second frame and 0.5 takes each one twice.
 */
#include "platform/doubles/FakeTimeStretcher.h"

#include "platform/AudioFrames.h"

#include <algorithm>
#include <cmath>

void FakeTimeStretcher::putFrames(std::span<const float> frames)
{
    m_input.append(QList<float>(frames.begin(), frames.end()));
}

qint64 FakeTimeStretcher::framesAvailable() const
{
    const double held = double(m_input.size() / kAudioChannels) - m_nextFrame;
    // Ten frames held at tempo 1.5 give ceil(6.67) = 7, read at 0, 1.5 and so on up to 9. held is
    // negative when the position has run past the input.
    return held <= 0 ? 0 : qint64(std::ceil(held / m_tempo));
}

qint64 FakeTimeStretcher::receiveFrames(std::span<float> out)
{
    const qint64 inputFrames = m_input.size() / kAudioChannels;
    qint64 written = 0;
    while (written < qint64(out.size() / kAudioChannels) && qint64(m_nextFrame) < inputFrames) {
        const qsizetype from = qsizetype(m_nextFrame) * kAudioChannels;
        out[size_t(written * kAudioChannels)] = m_input.at(from);
        out[size_t(written * kAudioChannels + 1)] = m_input.at(from + 1);
        ++written;
        m_nextFrame += m_tempo;
    }
    // Keep only what is still to come.
    const qsizetype consumed = std::min(qsizetype(m_nextFrame), qsizetype(inputFrames));
    // In that example the position ends at 10.5: ten frames are dropped and 0.5 carries over into
    // the next input.
    m_input.remove(0, consumed * kAudioChannels);
    m_nextFrame -= double(consumed);
    return written;
}

void FakeTimeStretcher::clear()
{
    m_input.clear();
    m_nextFrame = 0;
}

std::unique_ptr<TimeStretcher> FakeTimeStretcherFactory::create()
{
    auto stretcher = std::make_unique<FakeTimeStretcher>();
    // The caller owns the stretcher, so this pointer is valid only while the caller keeps it.
    made.append(stretcher.get());
    return stretcher;
}
