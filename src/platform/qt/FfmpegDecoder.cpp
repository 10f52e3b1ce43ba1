#include "platform/qt/FfmpegDecoder.h"

#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegMp4Layout.h"
#include "platform/qt/FfmpegResampler.h"
#include "platform/qt/QtAudioLogging.h"

#include <cstring>
#include <limits>

namespace {

// The containers of podcast audio; nothing else is even probed.
constexpr char kDemuxers[] = "mov,mp3,aac";
// Decoded before a seek target and thrown away: an AAC frame depends on the
// one before it, so the first frame after a seek is never exact.
constexpr qint64 kDecoderPreroll = 2048;
// Input samples the resampler needs behind a sample before its output equals
// a conversion from the start.
constexpr qint64 kResamplerSettle = 256;
// A read this far ahead of the decoded frames decodes on instead of seeking.
constexpr qint64 kForwardDecodeFrames = 4096;
constexpr int kDrainFrames = 4096;
// No real packet comes near this: an AAC packet holds at most 768 bytes per
// channel, an MP3 frame under 3 KB. A file whose index claims more is refused:
// reading and decoding such a packet would hold the event thread.
constexpr int kMaxPacketBytes = 64 * 1024;
// Decoding steps (a packet into the codec, or a frame out of it) one read may
// take: one per 256 frames asked for and this many more, far beyond what a
// well-formed file needs (a few), so a damaged one cannot hold the thread.
constexpr qint64 kFramesPerStep = 256;
constexpr qint64 kSpareSteps = 64;

} // namespace

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(std::unique_ptr<FfmpegAvio> bytes)
{
    std::unique_ptr<FfmpegDecoder> decoder(new FfmpegDecoder);
    if (!bytes || !decoder->start(std::move(bytes)))
        return nullptr;
    return decoder;
}

FfmpegDecoder::~FfmpegDecoder() = default;

bool FfmpegDecoder::start(std::unique_ptr<FfmpegAvio> bytes)
{
    m_bytes = std::move(bytes);
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return false;
    format->pb = m_bytes->context();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kDemuxers);
    // Read as a stream, FFmpeg reads one fragment's index at a time, when its
    // packets are wanted, instead of every fragment's up to the bytes so far.
    m_fragmented = !m_bytes->isComplete() && scanMp4Index(*m_bytes).fragmented;
    if (m_fragmented)
        m_bytes->context()->seekable = 0;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) // frees the context on failure
        return false;
    m_format.reset(format);
    // An MP4 file's index describes its audio fully; anything else is read only
    // once complete and may need a look at its first packets.
    const bool mp4 = std::strncmp(format->iformat->name, "mov", 3) == 0;
    if (!mp4 && avformat_find_stream_info(format, nullptr) < 0)
        return false;

    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_stream = format->streams[index];

    const AVCodec* codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
    if (!codec)
        return false;
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec || avcodec_parameters_to_context(m_codec.get(), m_stream->codecpar) < 0)
        return false;
    m_codec->pkt_timebase = m_stream->time_base;
    if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
        return false;
    m_inputRate = m_codec->sample_rate;
    m_resampler = FfmpegResampler::create(m_inputRate, m_codec->ch_layout, m_codec->sample_fmt);
    if (!m_resampler)
        return false;
    if (!setEnd())
        return false;
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    m_progressive = !m_bytes->isComplete();
    if (!m_packet || !m_frame || (m_progressive && (!mp4 || entryCount() == 0)) || !packetsAreSane())
        return false;
    qCDebug(lcAudio) << "decoding" << codec->name << m_inputRate << "Hz," << m_codec->ch_layout.nb_channels << "channels,"
                     << m_end.count() << "frames" << (m_progressive ? "while arriving" : "");
    return true;
}

bool FfmpegDecoder::packetsAreSane() const
{
    for (int i = 0; i < entryCount(); ++i) {
        if (avformat_index_get_entry(m_stream, i)->size > kMaxPacketBytes) {
            qCDebug(lcAudio) << "the index claims a packet of" << avformat_index_get_entry(m_stream, i)->size << "bytes";
            return false;
        }
    }
    return true;
}

bool FfmpegDecoder::setEnd()
{
    if (m_fragmented) {
        m_end = Frames(std::numeric_limits<qint64>::max() / 2); // until the whole file is decoded anew
        return true;
    }
    qint64 duration = -1;
    if (m_stream->duration != AV_NOPTS_VALUE && m_stream->duration > 0)
        duration = toInputSamples(m_stream->duration);
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        duration = av_rescale(m_format->duration, m_inputRate, AV_TIME_BASE);
    else
        duration = indexedDuration();
    m_end = Frames(m_resampler->outputPosition(std::max<qint64>(0, duration)));
    return duration > 0;
}

// Headers may say 0 while the sample tables are whole: the last packet's start
// and the step between the last two tell where the sound ends.
qint64 FfmpegDecoder::indexedDuration() const
{
    const int count = entryCount();
    if (count < 2)
        return -1;
    const qint64 last = avformat_index_get_entry(m_stream, count - 1)->timestamp;
    const qint64 step = last - avformat_index_get_entry(m_stream, count - 2)->timestamp;
    return toInputSamples(last + step);
}

void FfmpegDecoder::setAvailable(qint64 available, qint64 size, bool final)
{
    m_bytes->setAvailable(available, size);
    m_final = final;
}

bool FfmpegDecoder::indexFits(qint64 size) const
{
    for (int i = entryCount() - 1; i >= 0; --i) {
        const AVIndexEntry* entry = avformat_index_get_entry(m_stream, i);
        if (entry->pos + entry->size > size)
            return false;
        if (i < entryCount() - 64)
            break; // the packets lie in file order: the last ones decide
    }
    return true;
}

Frames FfmpegDecoder::decodedLength() const
{
    if (!m_progressive || m_bytes->isComplete())
        return m_end;
    const qint64 arrived = m_bytes->arrivedCount();
    if (arrived == m_lengthForBytes && entryCount() == m_lengthForEntries)
        return m_length;
    // The packets lie in file order: find the first one that has not fully arrived.
    int low = 0;
    int high = entryCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const AVIndexEntry* entry = avformat_index_get_entry(m_stream, middle);
        if (m_bytes->arrived(entry->pos, entry->pos + entry->size))
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= entryCount() && m_fragmented) {
        m_length = Frames(m_resampler->outputPosition(std::max<qint64>(0, indexedDuration())));
    } else if (low >= entryCount()) {
        m_length = m_end;
    } else {
        const qint64 endInput = toInputSamples(avformat_index_get_entry(m_stream, low)->timestamp);
        m_length = std::clamp(Frames(m_resampler->outputPosition(std::max<qint64>(0, endInput))), Frames(), m_end);
    }
    m_lengthForBytes = arrived;
    m_lengthForEntries = entryCount();
    return m_length;
}

AudioRead FfmpegDecoder::read(Frames position, std::span<float> out)
{
    const qint64 wanted = qint64(out.size()) / kAudioChannels;
    position = std::max(position, Frames());
    if (position >= m_end)
        return {0, true};
    if (position < m_fifoStart || position > fifoEnd() + Frames(kForwardDecodeFrames)) {
        seek(position);
    } else if (position > fifoEnd()) {
        m_fifo.clear(); // decoding on reaches it sooner than a seek
        m_fifoStart = position;
    }
    m_fifo.dropFront((position - m_fifoStart).count());
    m_fifoStart = position;
    for (qint64 steps = kSpareSteps + wanted / kFramesPerStep; m_fifo.frames() < wanted && steps > 0 && decodeMore(); --steps) {
    }
    const qint64 got = m_fifo.take(out.data(), wanted);
    m_fifoStart += Frames(got);
    return {got, got < wanted && (m_drained || m_fifoStart >= m_end)};
}

void FfmpegDecoder::seek(Frames target)
{
    m_fifo.clear();
    m_fifoStart = target;
    m_drained = false;
    // Resume the resampler on a sample where its output grid meets the one of
    // a conversion from the start, a little before the target so it settles.
    const qint64 grid = m_resampler->inputGrid();
    const qint64 settle = m_resampler->changesRate() ? kResamplerSettle : 0;
    const qint64 targetInput = target.count() * m_inputRate / kAudioFrameRate;
    const qint64 alignedInput = std::max<qint64>(0, targetInput - settle) / grid * grid;
    const qint64 first = entryCount() > 0 ? avformat_index_get_entry(m_stream, 0)->timestamp
                                          : (m_stream->start_time != AV_NOPTS_VALUE ? m_stream->start_time : 0);
    const qint64 timestamp = std::max<qint64>(first, av_rescale_q(alignedInput - kDecoderPreroll, AVRational{1, m_inputRate}, m_stream->time_base));
    if (av_seek_frame(m_format.get(), m_stream->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        qCDebug(lcAudio) << "seek to" << timestamp << "failed";
    avcodec_flush_buffers(m_codec.get());
    m_draining = false;
    m_resampler->reset();
    m_dropInputBefore = alignedInput;
    m_outputPosition = m_resampler->outputPosition(alignedInput);
    if (m_progressive)
        m_nextEntry = std::max(0, av_index_search_timestamp(m_stream, timestamp, AVSEEK_FLAG_BACKWARD));
}

// One step: a frame out of the codec if it holds one, else the next packet
// into it (or the end of the packets). False when nothing can be done now.
bool FfmpegDecoder::decodeMore()
{
    if (m_drained)
        return false;
    const int received = avcodec_receive_frame(m_codec.get(), m_frame.get());
    if (received == 0) {
        ++m_work.frames;
        convert(*m_frame);
        av_frame_unref(m_frame.get());
        return true;
    }
    if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && m_draining)) {
        drainResampler();
        return true;
    }
    if (received != AVERROR(EAGAIN))
        return true; // a damaged frame is skipped
    if (!nextPacketArrived()) {
        if (!m_final)
            return false; // the rest has not arrived yet
        startDraining();  // nor will it: what has arrived is all there is
        return true;
    }
    for (;;) {
        if (av_read_frame(m_format.get(), m_packet.get()) < 0) {
            startDraining();
            return true;
        }
        if (m_packet->stream_index == m_stream->index)
            break;
        av_packet_unref(m_packet.get());
    }
    noteEntryRead(*m_packet);
    ++m_work.packets;
    m_work.packetBytes += m_packet->size;
    avcodec_send_packet(m_codec.get(), m_packet.get()); // a damaged packet is skipped
    av_packet_unref(m_packet.get());
    return true;
}

bool FfmpegDecoder::nextPacketArrived() const
{
    if (!m_progressive || m_bytes->isComplete())
        return true;
    if (m_nextEntry >= entryCount()) {
        if (!m_fragmented)
            return true;
        const AVIndexEntry* last = avformat_index_get_entry(m_stream, entryCount() - 1);
        return fragmentArrived(*m_bytes, m_fragmentWalk, last->pos + last->size);
    }
    const AVIndexEntry* entry = avformat_index_get_entry(m_stream, m_nextEntry);
    return m_bytes->arrived(entry->pos, entry->pos + entry->size);
}

void FfmpegDecoder::noteEntryRead(const AVPacket& packet)
{
    if (!m_progressive)
        return;
    if (m_nextEntry < entryCount() && avformat_index_get_entry(m_stream, m_nextEntry)->pos == packet.pos) {
        ++m_nextEntry;
        return;
    }
    const int found = av_index_search_timestamp(m_stream, packet.dts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    m_nextEntry = found < 0 ? m_nextEntry + 1 : found + 1;
}

void FfmpegDecoder::convert(const AVFrame& frame)
{
    if (!m_resampler->accepts(frame) && !adoptFormatOf(frame))
        return;
    const qint64 timestamp = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    const qint64 start = timestamp != AV_NOPTS_VALUE ? toInputSamples(timestamp) : m_dropInputBefore;
    int skip = 0;
    if (start < m_dropInputBefore) {
        if (start + frame.nb_samples <= m_dropInputBefore)
            return;
        skip = int(m_dropInputBefore - start);
    }
    const int capacity = m_resampler->outputCapacity(frame.nb_samples - skip);
    if (capacity <= 0)
        return;
    float* tail = m_fifo.tail(capacity);
    keep(tail, m_resampler->convert(frame, skip, tail, capacity));
}

// The decoder may learn the true format only from its first frame (implicit SBR).
bool FfmpegDecoder::adoptFormatOf(const AVFrame& frame)
{
    auto resampler = FfmpegResampler::create(frame.sample_rate, frame.ch_layout, AVSampleFormat(frame.format));
    if (!resampler)
        return false;
    qCDebug(lcAudio) << "the decoder gives" << frame.sample_rate << "Hz";
    m_resampler = std::move(resampler);
    m_inputRate = frame.sample_rate;
    return setEnd();
}

void FfmpegDecoder::startDraining()
{
    avcodec_send_packet(m_codec.get(), nullptr);
    m_draining = true;
}

void FfmpegDecoder::drainResampler()
{
    for (;;) {
        float* tail = m_fifo.tail(kDrainFrames);
        const int drained = m_resampler->drain(tail, kDrainFrames);
        if (drained <= 0)
            break;
        keep(tail, drained);
    }
    m_drained = true;
}

// Keeps the frames just converted at `tail` that lie between what is held and the end.
void FfmpegDecoder::keep(float* tail, qint64 converted)
{
    const qint64 first = m_outputPosition;
    m_outputPosition += converted;
    const qint64 from = std::max(first, fifoEnd().count());
    const qint64 to = std::min(m_outputPosition, m_end.count());
    if (to <= from)
        return;
    if (from > first)
        std::memmove(tail, tail + (from - first) * kAudioChannels, std::size_t(to - from) * kAudioChannels * sizeof(float));
    m_fifo.commit(to - from);
}

int FfmpegDecoder::entryCount() const
{
    return avformat_index_get_entries_count(m_stream);
}

qint64 FfmpegDecoder::toInputSamples(qint64 timestamp) const
{
    return av_rescale_q(timestamp, m_stream->time_base, AVRational{1, m_inputRate});
}
