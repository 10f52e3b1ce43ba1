#pragma once

#include <QList>
#include <QString>

#include <optional>

// What libavformat reads from an episode file's headers, for checking the
// files of the demo publisher against its feeds.
struct EpisodeFacts
{
    long long audioFrames = 0; // the audio stream's length in frames
    int sampleRate = 0;
    int channels = 0;
    QList<long long> chapterStartsMs;
    bool indexAtFront = false; // the moov box comes before the mdat box

    [[nodiscard]] double seconds() const { return sampleRate > 0 ? double(audioFrames) / sampleRate : 0.0; }
};

[[nodiscard]] std::optional<EpisodeFacts> probeEpisode(const QString& path);
