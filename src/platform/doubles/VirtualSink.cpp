/*
 * Plugs two callbacks into the paced output: one chooses the size of the next request, the other
 * counts the frames handed over and stores them while recording is on. Random sizes come from a
 * seeded generator, so a test can repeat its run.
 */
#include "platform/doubles/VirtualSink.h"

// The base is constructed before m_requests and m_random, so the callbacks must not run during its
// constructor.
VirtualSink::VirtualSink(Clock& clock, Requests requests, unsigned seed)
    : AudioPacedOutput(
          clock, [this] { return nextRequestSize(); }, [this](std::span<const float> frames) { consume(frames); }),
      m_requests(requests), m_random(seed)
{
}

std::unique_ptr<AudioChannel> VirtualSink::start(AudioPullHandler pull, std::function<void()> onEnd)
{
    ++m_channelsStarted;
    return AudioPacedOutput::start(std::move(pull), std::move(onEnd));
}

qint64 VirtualSink::nextRequestSize()
{
    if (m_requests == Requests::LikeQt)
        return kQtRequestFrames;
    return std::uniform_int_distribution<qint64>(1, kMaxRandomRequestFrames)(m_random);
}

void VirtualSink::consume(std::span<const float> frames)
{
    // The span holds interleaved samples, hence the division by the channel count.
    m_consumed += qint64(frames.size()) / kAudioChannels;
    if (m_recording)
        m_recorded.insert(m_recorded.end(), frames.begin(), frames.end());
}
