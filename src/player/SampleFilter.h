#pragma once

#include "platform/AudioFrames.h"
#include "player/SourceReader.h"

#include <span>
#include <vector>

class AudioSource;
class TimeStretcher;

// The speed path's sample pump: reads the source through the stretcher in
// input blocks and answers the generated sound's requests, keeping the last
// frames it handed out so that a pause can replay those not yet heard.
//
// At tempo 1 the stretcher is bypassed: the frames go out as they were
// decoded, so the output and the source advance frame for frame. Leaving a
// stretched tempo for 1 restarts the source where the frames handed out so
// far have brought it, reckoned as the player reckons its position.
class SampleFilter
{
public:
    static constexpr qint64 kBlockFrames = 8192;
    static constexpr qint64 kAnswerFrames = 5120;
    static constexpr qint64 kHistoryFrames = 22050;

    SampleFilter(AudioSource& source, TimeStretcher& stretcher, Frames playbackBuffer);

    [[nodiscard]] double tempo() const { return m_tempo; }
    void setTempo(double tempo);
    // Reads on from `position`; drops what the stretcher and the history hold.
    void setSourcePosition(Frames position);
    // The next frames handed out follow the first `count` ever handed out,
    // replayed from the history (never from further back than it reaches).
    void moveOutputBack(Frames count);
    // Frames handed out so far.
    [[nodiscard]] Frames outputPosition() const { return Frames(m_generated - m_replay); }

    // Up to kAnswerFrames frames. Fewer, even none, while the source has not
    // loaded the next ones; `ended` once its last frame has gone out.
    AudioRead fill(std::span<float> out);

private:
    [[nodiscard]] bool bypassed() const { return m_tempo == 1.0; }
    // Where in the source the next new frame comes from.
    [[nodiscard]] double nextSourceFrame() const;
    void restartSource(Frames position);
    qint64 fromHistory(std::span<float> out);
    qint64 fromSource(std::span<float> out);
    qint64 fromStretcher(std::span<float> out);
    void remember(std::span<const float> frames);

    AudioSource& m_source;
    TimeStretcher& m_stretcher;
    Frames m_playbackBuffer;
    SourceReader m_reader;
    double m_tempo = 1.0;

    std::vector<float> m_block;
    qint64 m_blockFill = 0;
    bool m_flushed = false;
    bool m_ended = false;

    // New frames made so far; the history holds the last m_historyCount of
    // them in a ring, and m_replay of those are to be handed out again.
    qint64 m_generated = 0;
    std::vector<float> m_history;
    qint64 m_historyCount = 0;
    qint64 m_replay = 0;

    // The source frame of new frame m_anchorOutput; later ones follow at the tempo.
    double m_anchorSource = 0;
    qint64 m_anchorOutput = 0;
};
