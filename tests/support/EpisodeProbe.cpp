#include "support/EpisodeProbe.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

struct InputDeleter
{
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

// The order of the top-level boxes: which of moov and mdat comes first.
std::optional<bool> moovFirst(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return std::nullopt;
        const quint32 size = (quint32(quint8(header[0])) << 24) | (quint32(quint8(header[1])) << 16)
            | (quint32(quint8(header[2])) << 8) | quint32(quint8(header[3]));
        const QByteArray type = header.mid(4, 4);
        if (type == "moov" || type == "mdat")
            return type == "moov";
        if (size < 8 || !file.seek(file.pos() - 8 + size))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<EpisodeFacts> probeEpisode(const QString& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVFormatContext, InputDeleter> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return std::nullopt;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const std::optional<bool> front = moovFirst(path);
    if (index < 0 || !front)
        return std::nullopt;
    const AVStream* stream = format->streams[index];
    EpisodeFacts facts;
    facts.sampleRate = stream->codecpar->sample_rate;
    facts.channels = stream->codecpar->ch_layout.nb_channels;
    facts.audioFrames = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, facts.sampleRate });
    facts.indexAtFront = *front;
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter* chapter = format->chapters[i];
        facts.chapterStartsMs.append(av_rescale_q(chapter->start, chapter->time_base, AVRational { 1, 1000 }));
    }
    return facts;
}
