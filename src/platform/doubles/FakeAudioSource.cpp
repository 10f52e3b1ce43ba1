/*
 * Serves a computed signal in place of decoded audio and lets a test act out the load step by
 * step. The driving methods update the stored state first and then call the matching handler, so a
 * handler that queries the source sees the new values. The factory passes ownership to the caller
 * and keeps only a raw pointer.
 */
#include "platform/doubles/FakeAudioSource.h"

AudioRead FakeAudioSource::read(Frames position, std::span<float> out)
{
    const qint64 wanted = qint64(out.size()) / kAudioChannels;
    const qint64 from = std::max<qint64>(0, position.count());
    // With a length of 1500, a read at 1400 into 400 floats wants 200 stereo frames and gets 100;
    // past the end the lower bound gives 0.
    const qint64 frames = std::clamp<qint64>(m_length.count() - from, 0, wanted);
    for (qint64 i = 0; i < frames; ++i) {
        out[std::size_t(2 * i)] = sampleAt(from + i);
        out[std::size_t(2 * i + 1)] = -sampleAt(from + i);
    }
    m_framesRead += frames;
    // A short read counts as the end only once loading is over; before that, more frames may still
    // come.
    return {frames, frames < wanted && m_state != AudioLoadState::Loading};
}

void FakeAudioSource::close()
{
    // A load that has completed or failed keeps its state.
    if (m_state == AudioLoadState::Loading)
        m_state = AudioLoadState::Closed;
}

void FakeAudioSource::open()
{
    m_opened = true;
    if (m_handlers.onOpen)
        m_handlers.onOpen();
}

void FakeAudioSource::arrive(qint64 loaded, qint64 total, bool untilComplete)
{
    m_loaded = loaded;
    m_total = total;
    if (m_handlers.onArriving)
        m_handlers.onArriving(loaded, total, untilComplete);
}

void FakeAudioSource::progress(qint64 loaded, qint64 total)
{
    m_loaded = loaded;
    m_total = total;
    if (m_handlers.onProgress)
        m_handlers.onProgress(loaded, total);
}

void FakeAudioSource::complete()
{
    m_state = AudioLoadState::Complete;
    if (m_handlers.onComplete)
        m_handlers.onComplete();
}

std::unique_ptr<AudioSource> FakeAudioSourceFactory::open(const QUrl& address, AudioSourceHandlers handlers)
{
    m_addresses.append(address);
    auto source = std::make_unique<FakeAudioSource>(std::move(handlers));
    m_last = source.get();
    return source;
}

FakeAudioSource& FakeAudioSourceFactory::last() const
{
    Q_ASSERT(m_last);
    return *m_last;
}

void FakeAudioSource::fail()
{
    m_state = AudioLoadState::Failed;
    // The handler may destroy this source, as a closed panel does.
    const auto onFailure = m_opened ? nullptr : m_handlers.onFailure;
    if (onFailure)
        onFailure();
}
