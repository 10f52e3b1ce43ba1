#pragma once

#include "platform/AudioOutput.h"
#include "platform/Clock.h"

#include <vector>

// An output that plays into nothing at real-time pace on a clock: it pulls a
// request, lets it play for as long as its frames last, then pulls the next.
// It paces by the clock's monotonic time and never counts a gap (the process
// not running) as heard: it catches up at most one request.
// On the virtual clock it is the tests' sound card; on the real one it stands
// in for a missing device. Kept header-only so that both can share it.
class AudioPacedOutput : public AudioOutput
{
public:
    // The size in frames of each request (at least 1).
    using RequestSizes = std::function<qint64()>;
    // Sees every frame a channel consumed, after clamping.
    using Consumer = std::function<void(std::span<const float> frames)>;
    // How long a channel waits after a request that got nothing.
    static constexpr int kRetryMs = 10;

    AudioPacedOutput(Clock& clock, RequestSizes sizes, Consumer consumer = {})
        : m_clock(clock), m_sizes(std::move(sizes)), m_consumer(std::move(consumer))
    {
    }

    [[nodiscard]] std::unique_ptr<AudioChannel> start(AudioPullHandler pull, std::function<void()> onEnd) override
    {
        return std::make_unique<Channel>(*this, std::move(pull), std::move(onEnd));
    }
    [[nodiscard]] bool audible() const override { return m_audible; }

protected:
    void setAudible(bool audible) { m_audible = audible; }

private:
    class Channel final : public AudioChannel
    {
    public:
        Channel(AudioPacedOutput& output, AudioPullHandler pull, std::function<void()> onEnd)
            : m_output(output), m_pull(std::move(pull)), m_onEnd(std::move(onEnd)),
              m_timer(output.m_clock.createTimer(false, [this] { onTimer(); }))
        {
            m_timer->start(0);
        }

        void stop() override
        {
            if (m_stopped)
                return;
            m_stoppedAt = position();
            m_stopped = true;
            m_timer->stop();
        }

        [[nodiscard]] Frames position() const override
        {
            if (m_stopped)
                return m_stoppedAt;
            if (m_starved)
                return Frames(m_pulled);
            return Frames(std::min(m_pulled, m_anchorFrames + Frames::fromMs(double(now() - m_anchorMs)).count()));
        }

        [[nodiscard]] int underruns() const override { return m_underruns; }

    private:
        // Monotonic: a wall clock set back or forward changes neither position nor pace.
        [[nodiscard]] qint64 now() const { return m_output.m_clock.monotonicMs(); }

        void onTimer()
        {
            if (!m_starved && now() - heardAtMs() > m_requestMs) {
                // Far later than asked, by more than the request lasts: the
                // process did not run (a suspend, a stop, a stalled event
                // thread). A device would have played what it was given and
                // then nothing: the gap is not heard, the sound goes on from here.
                m_anchorFrames = m_pulled;
                m_anchorMs = now();
            }
            if (m_ended) {
                m_stoppedAt = Frames(m_pulled);
                m_stopped = true;
                const auto onEnd = m_onEnd; // the handler may destroy this channel
                if (onEnd)
                    onEnd();
                return;
            }
            pullNext();
        }

        void pullNext()
        {
            const qint64 size = std::max<qint64>(1, m_output.m_sizes());
            m_requestMs = Frames(size).ms();
            m_buffer.resize(std::size_t(size) * kAudioChannels);
            const AudioRead read = pullClamped(m_pull, m_buffer);
            if (read.frames > 0) {
                // Playing resumes now after a start or a gap; until then the sound runs on.
                if (m_starved) {
                    m_anchorFrames = m_pulled;
                    m_anchorMs = now();
                    m_starved = false;
                }
                m_pulled += read.frames;
                if (m_output.m_consumer)
                    m_output.m_consumer(std::span<const float>(m_buffer).first(std::size_t(read.frames) * kAudioChannels));
            } else if (!read.ended) {
                ++m_underruns;
                m_starved = true;
                m_timer->start(kRetryMs);
                return;
            }
            m_ended = read.ended;
            m_timer->start(int(std::max<qint64>(0, heardAtMs() - now())));
        }

        // When everything pulled so far will have been heard.
        [[nodiscard]] qint64 heardAtMs() const
        {
            return m_starved ? now() : m_anchorMs + qint64(std::ceil(Frames(m_pulled - m_anchorFrames).ms()));
        }

        AudioPacedOutput& m_output;
        AudioPullHandler m_pull;
        std::function<void()> m_onEnd;
        std::unique_ptr<Timer> m_timer;
        std::vector<float> m_buffer;
        qint64 m_pulled = 0;
        // Frames heard at the moment m_anchorMs; the sound runs on from there in real time.
        qint64 m_anchorFrames = 0;
        qint64 m_anchorMs = 0;
        // How long the last request lasts: a timer that comes later than this is a gap.
        double m_requestMs = 0;
        bool m_starved = true;
        bool m_ended = false;
        bool m_stopped = false;
        Frames m_stoppedAt;
        int m_underruns = 0;
    };

    Clock& m_clock;
    RequestSizes m_sizes;
    Consumer m_consumer;
    bool m_audible = true;
};
