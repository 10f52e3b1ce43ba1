/*
 * Decodes one audio stream of a file with FFmpeg and gathers it in memory as mono floats. Packets
 * go from the demuxer to the decoder, and each decoded frame goes through convert() to the end of
 * a single vector. After the last packet the decoder is flushed first and the resampler second. A
 * failure in set-up, decoding or conversion gives nullopt, not the samples gathered so far.
 */
#include "AudioFileReader.h"

#include "FfmpegHandles.h"

#include <QFile>

namespace {

// Converts what the resampler holds or is given, and appends it to `out`.
bool convert(SwrContext* resampler, const AVFrame* frame, std::vector<float>& out)
{
    const int inputFrames = frame ? frame->nb_samples : 0;
    // This is an upper bound that includes samples the resampler still holds. The vector grows by
    // it and is then cut back to what was made: with room for 2100 and 2000 made, the last 100 go.
    const int room = swr_get_out_samples(resampler, inputFrames);
    if (room < 0)
        return false;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(room));
    // Packed mono has a single plane, so the address of this one pointer serves as the plane
    // array.
    auto* target = reinterpret_cast<uint8_t*>(out.data() + at);
    const int made = swr_convert(resampler, &target, room,
                                 frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inputFrames);
    if (made < 0)
        return false;
    out.resize(at + std::size_t(made));
    return true;
}

} // namespace

std::optional<std::vector<float>> readMonoAudio(const QString& path, int sampleRate)
{
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    // Wrapped only after success, because avformat_open_input frees the context itself when it
    // fails.
    InputFormatPtr format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return std::nullopt;
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0)
        return std::nullopt;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return std::nullopt;

    AVChannelLayout mono {};
    av_channel_layout_default(&mono, 1);
    SwrContext* rawResampler = nullptr;
    if (swr_alloc_set_opts2(&rawResampler, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
        return std::nullopt;
    ResamplerPtr resampler(rawResampler);
    if (swr_init(resampler.get()) < 0)
        return std::nullopt;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    std::vector<float> samples;
    // Fetches frames until the decoder wants more input or has ended, both of which count as
    // success.
    auto drain = [&]() {
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0 || !convert(resampler.get(), frame.get(), samples))
                return false;
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == streamIndex;
        // Packets of other streams, such as a cover picture, count as sent, so they are skipped
        // without ending the loop.
        const bool sent = !ours || avcodec_send_packet(decoder.get(), packet.get()) >= 0;
        // Comes before the check, so the packet is released on each path and is empty for the next
        // read.
        av_packet_unref(packet.get());
        if (!sent || (ours && !drain()))
            return std::nullopt;
    }
    // The null packet makes the decoder give out its delayed frames; only after those does the
    // null frame fetch the resampler's tail.
    if (avcodec_send_packet(decoder.get(), nullptr) < 0 || !drain() || !convert(resampler.get(), nullptr, samples))
        return std::nullopt;
    return samples;
}
