/*
 * Encodes PCM to AAC and writes it into an MP4 file through FFmpeg. The order of use is open,
 * append as often as needed, then finish. Samples gather in m_pending until they fill an encoder
 * frame; encodeFrame copies them out and stamps them with m_position, and pump moves the finished
 * packets to the muxer. All writing goes to a ".part" file that takes the real name only when
 * finish succeeds, and the destructor removes it otherwise.
 */
#include "AacMp4Writer.h"

#include "Mp4Durations.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

CodecContextPtr openEncoder(const AacSettings& settings, bool globalHeader)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return {};
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return {};
    // Planar floats keep each channel in its own plane, which encodeFrame relies on when it copies
    // channel by channel.
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = settings.sampleRate;
    av_channel_layout_default(&encoder->ch_layout, settings.channels);
    encoder->bit_rate = settings.bitRate;
    // One tick is one sample, so timestamps are plain sample counts: at 44100 Hz, 44100 is one
    // second.
    encoder->time_base = AVRational { 1, settings.sampleRate };
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 stores the decoder's configuration once in its header, so the encoder must hand it over
    // separately from the packets.
    if (globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // The fast coder takes two thirds of the time of the default one, which
    // keeps making the demo set at set-up to a few seconds.
    av_dict_set(&options, "aac_coder", "fast", 0);
    av_dict_set(&options, "aac_pns", settings.noiseSubstitution ? "1" : "0", 0);
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    // Opening leaves unused options in the dictionary, so it is freed before the result is tested,
    // on success and failure alike.
    av_dict_free(&options);
    if (opened < 0)
        return {};
    return encoder;
}

bool addChapters(AVFormatContext* format, const QList<ChapterMark>& chapters)
{
    if (chapters.isEmpty())
        return true;
    // The format context frees this array and its chapters, so they must come from FFmpeg's
    // allocator.
    format->chapters = static_cast<AVChapter**>(av_calloc(std::size_t(chapters.size()), sizeof(AVChapter*)));
    if (!format->chapters)
        return false;
    for (const ChapterMark& mark : chapters) {
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            return false;
        chapter->id = format->nb_chapters;
        chapter->time_base = AVRational { 1, 1000 };
        chapter->start = mark.startMs;
        chapter->end = mark.endMs;
        av_dict_set(&chapter->metadata, "title", mark.title.toUtf8().constData(), 0);
        // The count grows only once a chapter is complete, so after a failure halfway the context
        // frees just those that exist.
        format->chapters[format->nb_chapters++] = chapter;
    }
    return true;
}

} // namespace

AacMp4Writer::AacMp4Writer(QString path, const AacSettings& settings)
    : m_path(std::move(path))
    , m_partPath(m_path + u".part"_s)
    , m_settings(settings)
    , m_pending(settings.sampleRate, settings.channels)
{
}

AacMp4Writer::~AacMp4Writer()
{
    if (!m_finished) {
        // The context is released before the file it writes to is removed. This covers a failed
        // start or finish as well as a writer given up halfway.
        m_format.reset();
        QFile::remove(m_partPath);
    }
}

std::unique_ptr<AacMp4Writer> AacMp4Writer::open(const QString& path, const QString& title,
                                                 const QList<ChapterMark>& chapters, const AacSettings& settings)
{
    std::unique_ptr<AacMp4Writer> writer(new AacMp4Writer(path, settings));
    if (!writer->start(title, chapters)) {
        QTextStream(stderr) << "episode-maker: cannot start encoding " << path << '\n';
        return {};
    }
    return writer;
}

bool AacMp4Writer::start(const QString& title, const QList<ChapterMark>& chapters)
{
    const QByteArray part = QFile::encodeName(m_partPath);
    AVFormatContext* rawFormat = nullptr;
    // The format is named outright because it cannot be guessed from a name ending in ".part".
    if (avformat_alloc_output_context2(&rawFormat, nullptr, "mp4", part.constData()) < 0)
        return false;
    m_format.reset(rawFormat);
    // Keeps changing data such as library versions out of the file, so the same input can give the
    // same bytes.
    m_format->flags |= AVFMT_FLAG_BITEXACT;

    m_encoder = openEncoder(m_settings, m_format->oformat->flags & AVFMT_GLOBALHEADER);
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_encoder || !m_frame || !m_packet)
        return false;
    m_stream = avformat_new_stream(m_format.get(), nullptr);
    // The parameters are copied after the encoder is opened, since its configuration data exists
    // only from then on.
    if (!m_stream || avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get()) < 0)
        return false;
    // This is only a proposal: writing the header may change the stream's time base, which is why
    // pump rescales.
    m_stream->time_base = m_encoder->time_base;
    av_dict_set(&m_format->metadata, "title", title.toUtf8().constData(), 0);
    // The MP4 muxer writes chapters only when they are known before the header.
    if (!addChapters(m_format.get(), chapters) || !addCover())
        return false;

    if (avio_open(&m_format->pb, part.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    AVDictionary* options = nullptr;
    // Fragments win over an index at the front. The duration is in microseconds, so a fragment
    // lasts about 2 seconds. Without either setting the index lands behind the audio.
    if (m_settings.fragmented) {
        av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
        av_dict_set(&options, "frag_duration", "2000000", 0);
    } else if (m_settings.indexAtFront) {
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int written = avformat_write_header(m_format.get(), &options);
    av_dict_free(&options);
    // The cover waits until here because the muxer accepts packets only after the header.
    return written >= 0 && writeCover();
}

// The picture's bytes only need to be there and as large as a real one: no player here shows it.
bool AacMp4Writer::addCover()
{
    // Without a cover m_cover stays unset, which writeCover takes as nothing to do.
    if (m_settings.coverBytes <= 0)
        return true;
    m_cover = avformat_new_stream(m_format.get(), nullptr);
    if (!m_cover)
        return false;
    // Marks the stream as cover art, which the muxer stores among the metadata and not as a video
    // track.
    m_cover->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    m_cover->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    m_cover->codecpar->codec_id = AV_CODEC_ID_PNG;
    m_cover->codecpar->width = 3000;
    m_cover->codecpar->height = 3000;
    return true;
}

bool AacMp4Writer::writeCover()
{
    if (!m_cover)
        return true;
    PacketPtr picture(av_packet_alloc());
    if (!picture || av_new_packet(picture.get(), m_settings.coverBytes) < 0)
        return false;
    static constexpr unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::memset(picture->data, 0x55, std::size_t(m_settings.coverBytes));
    // The limit matters for covers shorter than the 8-byte signature: with 5 bytes only the first
    // 5 are copied.
    std::memcpy(picture->data, signature, std::min(sizeof signature, std::size_t(m_settings.coverBytes)));
    picture->stream_index = m_cover->index;
    picture->flags |= AV_PKT_FLAG_KEY;
    // Unlike the interleaved call in pump, this one leaves the packet with the caller, so
    // PacketPtr frees it.
    return av_write_frame(m_format.get(), picture.get()) >= 0;
}

bool AacMp4Writer::append(const PcmBuffer& pcm)
{
    // Nothing is resampled or remixed here, so samples of another format are refused before they
    // reach m_pending.
    if (pcm.channelCount() != m_pending.channelCount() || pcm.sampleRate() != m_pending.sampleRate())
        return false;
    m_pending.append(pcm);
    const std::size_t frameSize = std::size_t(m_encoder->frame_size);
    std::size_t done = 0;
    // With frames of 1024 and 2500 samples pending, frames start at 0 and 1024 and 452 samples
    // wait for the next call. `done` never passes the frame count, so the unsigned subtraction
    // cannot wrap.
    for (; m_pending.frameCount() - done >= frameSize; done += frameSize) {
        if (!encodeFrame(done))
            return false;
    }
    // Dropped once for all frames, so the rest is not moved after each. A failure skips this
    // though m_position may have advanced, so the writer cannot simply be retried.
    m_pending.dropFront(done);
    return true;
}

bool AacMp4Writer::encodeFrame(std::size_t from)
{
    // Shorter than a full frame only when finish passes on the remainder.
    const std::size_t count = std::min(std::size_t(m_encoder->frame_size), m_pending.frameCount() - from);
    AVFrame* frame = m_frame.get();
    // Clears every field and lets go of the old samples, which the encoder may still hold; the new
    // buffer below keeps those intact.
    av_frame_unref(frame);
    frame->nb_samples = int(count);
    frame->format = m_encoder->sample_fmt;
    frame->sample_rate = m_encoder->sample_rate;
    // The buffer is sized from the sample count, format and layout, so all three must be set
    // before it is requested.
    if (av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return false;
    for (int c = 0; c < m_pending.channelCount(); ++c)
        std::memcpy(frame->data[c], m_pending.channel(c).data() + from, count * sizeof(float));
    // The timestamp is the number of samples before this frame: 0, 1024, 2048 for full frames of
    // 1024.
    frame->pts = m_position;
    m_position += static_cast<long long>(count);
    return pump(frame);
}

// Sends one frame (or the end, with nullptr) and writes every packet that is ready.
bool AacMp4Writer::pump(const AVFrame* frame)
{
    // Each successful call drains the encoder, so it has room for the next frame.
    if (avcodec_send_frame(m_encoder.get(), frame) < 0)
        return false;
    for (;;) {
        const int received = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        // EAGAIN means the encoder wants more input, and end of file that it is empty after the
        // nullptr; both are normal ends.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // The muxer takes over the packet's data and leaves it blank, so m_packet can be reused
        // without clearing.
        if (av_interleaved_write_frame(m_format.get(), m_packet.get()) < 0)
            return false;
    }
}

// Encodes the remainder, drains the encoder and writes the trailer, stopping at the first failure.
// Call it once, since the format context is gone afterwards.
bool AacMp4Writer::finish()
{
    // The encoder takes a shorter last frame, so the file lasts exactly as long as its samples.
    const bool encoded = (m_pending.frameCount() == 0 || encodeFrame(0)) && pump(nullptr)
        && av_write_trailer(m_format.get()) >= 0; // a fragmented file's trailer gives its size
    // Released first because the steps below open or rename the file by its path and need it
    // complete.
    m_format.reset();
    if (encoded && m_settings.zeroLength && !zeroMp4Durations(m_partPath)) {
        QTextStream(stderr) << "episode-maker: cannot clear the durations of " << m_partPath << '\n';
        return false;
    }
    // rename(2) replaces a file in one step: a reader sees the old or the new file, never half of one.
    if (!encoded || std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        QTextStream(stderr) << "episode-maker: cannot write " << m_path << '\n';
        return false;
    }
    // Set only after the rename, so after any earlier failure the destructor still removes the
    // part file.
    m_finished = true;
    return true;
}
