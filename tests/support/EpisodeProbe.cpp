/*
 * Gathers facts about MP4 episode files in two ways. libavformat supplies rate, channels, length
 * and chapters, while a small box reader works on the raw bytes to find the order of moov and mdat
 * and the place of boxes inside the audio track. The box lookups all rest on childBoxes(), which
 * lists a single level; going deeper means calling it again on the range of the box just found.
 */
#include "support/EpisodeProbe.h"

#include <QFile>
#include <QtEndian>

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

struct InputDeleter
{
    // The call takes the address of a pointer and nulls it; here that is the local parameter.
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

// The boxes directly inside [begin, end) of the file.
QList<std::pair<QByteArray, Mp4Box>> childBoxes(const QByteArray& file, qint64 begin, qint64 end)
{
    QList<std::pair<QByteArray, Mp4Box>> boxes;
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    for (qint64 offset = begin; offset + 8 <= end;) {
        // A box starts with a four-byte big-endian size, which counts the header too, and a
        // four-byte type. Size 1 means that a 64-bit size follows the type, and size 0 that the
        // box reaches to the end.
        qint64 size = qFromBigEndian<quint32>(bytes + offset);
        if (size == 1 && offset + 16 <= end)
            size = qint64(qFromBigEndian<quint64>(bytes + offset + 8));
        else if (size == 0)
            size = end - offset;
        // A size below the header's eight bytes could keep the loop from advancing, and one too
        // large would leave the range. The boxes read so far are still returned.
        if (size < 8 || size > end - offset)
            break;
        boxes.append({file.mid(offset + 4, 4), Mp4Box{offset, size}});
        offset += size;
    }
    return boxes;
}

std::optional<Mp4Box> childBox(const QByteArray& file, qint64 begin, qint64 end, const QByteArray& type)
{
    for (const auto& [name, box] : childBoxes(file, begin, end)) {
        if (name == type)
            return box;
    }
    return std::nullopt;
}

std::optional<Mp4Box> childBox(const QByteArray& file, const Mp4Box& parent, const QByteArray& type)
{
    // The children begin after the parent's eight-byte header.
    return childBox(file, parent.offset + 8, parent.offset + parent.size, type);
}

// The order of the top-level boxes: which of moov and mdat comes first.
std::optional<bool> moovFirst(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Whichever of the two comes first decides; a file with neither gives nullopt.
    for (const auto& [name, box] : childBoxes(bytes, 0, bytes.size())) {
        if (name == "moov" || name == "mdat")
            return name == "moov";
    }
    return std::nullopt;
}

} // namespace

// Uses the first track whose handler type is "soun". An empty path returns the track's own box.
std::optional<Mp4Box> findAudioTrackBox(const QByteArray& file, const QList<QByteArray>& path)
{
    const std::optional<Mp4Box> moov = childBox(file, 0, file.size(), "moov");
    if (!moov)
        return std::nullopt;
    for (const auto& [name, trak] : childBoxes(file, moov->offset + 8, moov->offset + moov->size)) {
        const std::optional<Mp4Box> mdia = name == "trak" ? childBox(file, trak, "mdia") : std::nullopt;
        // A track without mdia or hdlr leaves this empty and is passed over.
        const std::optional<Mp4Box> hdlr = mdia ? childBox(file, *mdia, "hdlr") : std::nullopt;
        // The handler type follows the box header, version, flags and pre-defined field.
        if (!hdlr || hdlr->size < 20 || file.mid(hdlr->offset + 16, 4) != "soun")
            continue;
        std::optional<Mp4Box> box = trak;
        for (const QByteArray& type : path) {
            // Each box found becomes the parent for the next name; a missing step ends the search
            // without trying another track.
            box = childBox(file, *box, type);
            if (!box)
                return std::nullopt;
        }
        return box;
    }
    return std::nullopt;
}

std::optional<EpisodeFacts> probeEpisode(const QString& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    // Owns the context from here on, so the early returns below close the file.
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
    // Converts from the stream's time base to frames: 10000 ticks of 1/1000 second at 44100 Hz
    // give 441000.
    facts.audioFrames = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, facts.sampleRate });
    facts.indexAtFront = *front;
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter* chapter = format->chapters[i];
        facts.chapterStartsMs.append(av_rescale_q(chapter->start, chapter->time_base, AVRational { 1, 1000 }));
    }
    return facts;
}
