#pragma once

#include "FfmpegHandles.h"
#include "PcmBuffer.h"

#include <QList>
#include <QString>

#include <memory>

struct ChapterMark
{
    long long startMs = 0;
    long long endMs = 0;
    QString title;
};

struct AacSettings
{
    int sampleRate = 44100;
    int channels = 2;
    int bitRate = 80000;
    // The encoder's perceptual noise substitution fills bands with random
    // noise, so a file made with it never decodes the same way twice after a
    // seek; test clips switch it off.
    bool noiseSubstitution = true;
    // The index (moov) in front lets a player start while the file arrives.
    bool indexAtFront = true;
    // Fragments of about two seconds after an index without samples, as live encoders write.
    bool fragmented = false;
    // A picture of this many bytes in the index (covr), as iTunes-style taggers put one; 0: none.
    int coverBytes = 0;
    // Headers that say the length is 0, the sample tables left whole.
    bool zeroLength = false;
};

// Encodes audio with FFmpeg's own AAC encoder into an MP4 file with chapters.
// Audio is appended in pieces of any length, so an hour never has to be held
// in memory. The file appears under its name only once finish() succeeded.
class AacMp4Writer
{
public:
    [[nodiscard]] static std::unique_ptr<AacMp4Writer> open(const QString& path, const QString& title,
                                                            const QList<ChapterMark>& chapters,
                                                            const AacSettings& settings);
    ~AacMp4Writer();

    [[nodiscard]] bool append(const PcmBuffer& pcm);
    [[nodiscard]] bool finish();

private:
    AacMp4Writer(QString path, const AacSettings& settings);

    [[nodiscard]] bool start(const QString& title, const QList<ChapterMark>& chapters);
    [[nodiscard]] bool encodeFrame(std::size_t frames);
    [[nodiscard]] bool pump(const AVFrame* frame);
    [[nodiscard]] bool addCover();
    [[nodiscard]] bool writeCover();

    QString m_path;
    QString m_partPath;
    AacSettings m_settings;
    OutputFormatPtr m_format;
    CodecContextPtr m_encoder;
    AVStream* m_stream = nullptr;
    AVStream* m_cover = nullptr;
    FramePtr m_frame;
    PacketPtr m_packet;
    // Samples waiting for a whole encoder frame.
    PcmBuffer m_pending;
    long long m_position = 0;
    bool m_finished = false;
};
