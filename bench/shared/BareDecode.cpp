/*
 * Decodes a file's best audio stream with plain FFmpeg calls, resamples it to interleaved stereo
 * floats at 44,100 Hz and returns the frames made. The short overload passes an empty callback, so
 * it only counts. Nullopt means the file, its audio stream or its decoder would not open; a read
 * that stops later still returns the count so far.
 */
#include "shared/BareDecode.h"

#include "platform/qt/FfmpegHandles.h"

#include <QFile>

#include <algorithm>
#include <vector>

std::optional<qint64> bareFfmpegDecode(const QString& path)
{
    return bareFfmpegDecode(path, {});
}

std::optional<qint64> bareFfmpegDecode(const QString& path, const std::function<void(std::span<const float>)>& onFrames)
{
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext* opened = nullptr;
    // A failed open frees its own context, so the handle takes over only after success.
    if (avformat_open_input(&opened, name.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    FfmpegInputPtr format(opened);
    const int index = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    const AVCodec* codec = avcodec_find_decoder(opened->streams[index]->codecpar->codec_id);
    FfmpegCodecPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), opened->streams[index]->codecpar);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return std::nullopt;
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    SwrContext* swr = nullptr;
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 44100, &decoder->ch_layout, decoder->sample_fmt,
                        decoder->sample_rate, 0, nullptr);
    FfmpegResamplerPtr resampler(swr);
    swr_init(swr);
    FfmpegPacketPtr packet(av_packet_alloc());
    FfmpegFramePtr frame(av_frame_alloc());
    // Room for 8192 frames of two samples; swr_convert's limit counts frames, not floats.
    std::vector<float> out(2 * 8192);
    qint64 frames = 0;
    while (av_read_frame(opened, packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                auto* target = reinterpret_cast<uint8_t*>(out.data());
                const int made = swr_convert(swr, &target, 8192, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                // 1024 frames made pass on 2048 floats, valid only during the call because the
                // next conversion overwrites them.
                if (made > 0 && onFrames)
                    onFrames(std::span<const float>(out).first(std::size_t(made) * 2));
                frames += std::max(made, 0);
            }
        }
        // Packets of other streams hold references too, so this runs for each one read.
        av_packet_unref(packet.get());
    }
    return frames;
}
