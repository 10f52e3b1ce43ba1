#pragma once

#include <QByteArray>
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

// One box of an MP4 file: where its header starts and its whole size.
struct Mp4Box
{
    qint64 offset = 0;
    qint64 size = 0;
};

// A box inside the audio track of an MP4 file, found by its path below the
// track's box, such as {"mdia", "minf", "stbl", "stsz"}; nullopt when there is none.
[[nodiscard]] std::optional<Mp4Box> findAudioTrackBox(const QByteArray& file, const QList<QByteArray>& path);
