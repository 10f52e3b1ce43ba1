/*
 * Answers requests for sound by replaying frames from a history ring first and then making new
 * ones, straight from the source at tempo 1 or through the stretcher otherwise. New frames are
 * numbered by m_generated, which also fixes their ring slots. An anchor pairs one such number with
 * a source position, so the source position can be reckoned at any tempo.
 */
#include "player/SampleFilter.h"

#include "platform/AudioSource.h"
#include "platform/TimeStretcher.h"

#include <algorithm>
#include <cmath>

SampleFilter::SampleFilter(AudioSource& source, TimeStretcher& stretcher, Frames playbackBuffer)
    : m_source(source), m_stretcher(stretcher), m_playbackBuffer(playbackBuffer), m_reader(source, Frames(), playbackBuffer),
      m_block(std::size_t(kBlockFrames) * kAudioChannels), m_history(std::size_t(kHistoryFrames) * kAudioChannels)
{
    // setTempo() ignores an unchanged tempo, so the stretcher has to be given the initial one
    // here.
    m_stretcher.setTempo(m_tempo);
}

double SampleFilter::nextSourceFrame() const
{
    if (bypassed())
        return double(m_reader.position().count());
    // With source frame 10000 anchored at output 4000, tempo 1.5 and 6000 frames made, the result
    // is 10000 + 2000 * 1.5 = 13000.
    return m_anchorSource + double(m_generated - m_anchorOutput) * m_tempo;
}

void SampleFilter::setTempo(double tempo)
{
    if (tempo == m_tempo)
        return;
    // Must be reckoned before m_tempo changes, since the frames made so far advanced at the old
    // tempo.
    const double next = nextSourceFrame();
    const bool wasBypassed = bypassed();
    m_tempo = tempo;
    m_stretcher.setTempo(tempo);
    // What the stretcher holds belongs to the old tempo's reckoning.
    if (bypassed() && !wasBypassed)
        restartSource(Frames(qint64(std::floor(next))));
    m_anchorSource = next;
    m_anchorOutput = m_generated;
}

void SampleFilter::setSourcePosition(Frames position)
{
    restartSource(position);
    // Frames still to be replayed are given up, which leaves outputPosition() unchanged: 9000 made
    // with 1000 to replay becomes 8000 made with none.
    m_generated -= m_replay;
    m_replay = 0;
    m_historyCount = 0;
    m_anchorSource = double(m_reader.position().count());
    m_anchorOutput = m_generated;
}

void SampleFilter::restartSource(Frames position)
{
    m_stretcher.clear();
    m_blockFill = 0;
    m_flushed = false;
    m_ended = false;
    m_reader = SourceReader(m_source, position, m_playbackBuffer);
}

void SampleFilter::moveOutputBack(Frames count)
{
    const qint64 oldest = m_generated - m_historyCount;
    // With 30000 frames made and a full history of 22050, a request for 5000 is raised to 7950. A
    // target at or past the current output position changes nothing.
    const qint64 target = std::clamp(count.count(), oldest, m_generated);
    if (target < outputPosition().count())
        m_replay = m_generated - target;
}

AudioRead SampleFilter::fill(std::span<float> out)
{
    const qint64 wanted = std::min<qint64>(kAnswerFrames, qint64(out.size() / kAudioChannels));
    std::span<float> answer = out.first(std::size_t(wanted) * kAudioChannels);
    qint64 written = fromHistory(answer);
    // New frames are made only once the replay is used up, so remember() cannot overwrite frames
    // still to be replayed.
    while (written < wanted) {
        std::span<float> rest = answer.subspan(std::size_t(written) * kAudioChannels);
        const qint64 made = bypassed() ? fromSource(rest) : fromStretcher(rest);
        if (made == 0)
            break;
        remember(rest.first(std::size_t(made) * kAudioChannels));
        written += made;
    }
    return {written, m_ended && m_replay == 0};
}

qint64 SampleFilter::fromHistory(std::span<float> out)
{
    const qint64 frames = std::min(m_replay, qint64(out.size() / kAudioChannels));
    const qint64 first = m_generated - m_replay; // the frame to hand out again
    for (qint64 i = 0; i < frames; ++i) {
        // The ring wraps: with 23000 made and 2000 to replay, slots 21000 to 22049 come first,
        // then 0 to 949.
        const std::size_t at = std::size_t((first + i) % kHistoryFrames) * kAudioChannels;
        out[std::size_t(i) * kAudioChannels] = m_history[at];
        out[std::size_t(i) * kAudioChannels + 1] = m_history[at + 1];
    }
    m_replay -= frames;
    return frames;
}

qint64 SampleFilter::fromSource(std::span<float> out)
{
    const AudioRead read = m_reader.read(out);
    m_ended = read.ended;
    return read.frames;
}

qint64 SampleFilter::fromStretcher(std::span<float> out)
{
    for (;;) {
        const qint64 received = m_stretcher.receiveFrames(out);
        if (received > 0)
            return received;
        // The end is reported only after the flushed stretcher has run empty, so its tail is not
        // lost.
        if (m_flushed) {
            m_ended = true;
            return 0;
        }
        // A partly filled block survives between calls; reading goes on behind the frames already
        // gathered.
        const std::span<float> free = std::span<float>(m_block).subspan(std::size_t(m_blockFill) * kAudioChannels);
        const AudioRead read = m_reader.read(free);
        m_blockFill += read.frames;
        // The stretcher gets full blocks, except for the last one, which goes in at whatever
        // length the source left.
        if (m_blockFill == kBlockFrames || read.ended) {
            m_stretcher.putFrames(std::span<const float>(m_block).first(std::size_t(m_blockFill) * kAudioChannels));
            m_blockFill = 0;
            if (read.ended) {
                m_stretcher.flush();
                m_flushed = true;
            }
        } else if (read.frames == 0) {
            return 0; // the stream has not loaded the next frames yet
        }
    }
}

void SampleFilter::remember(std::span<const float> frames)
{
    const qint64 count = qint64(frames.size() / kAudioChannels);
    for (qint64 i = 0; i < count; ++i) {
        const std::size_t at = std::size_t((m_generated + i) % kHistoryFrames) * kAudioChannels;
        m_history[at] = frames[std::size_t(i) * kAudioChannels];
        m_history[at + 1] = frames[std::size_t(i) * kAudioChannels + 1];
    }
    m_generated += count;
    m_historyCount = std::min(kHistoryFrames, m_historyCount + count);
}
