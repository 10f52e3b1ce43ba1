/*
 * Ties each FFmpeg object to a unique_ptr whose deleter calls the matching FFmpeg free function,
 * so ownership can be moved but not shared. Those functions take the address of a pointer and null
 * it; here that is the deleter's own parameter.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>

// Owning handles for the FFmpeg objects of the audio source.
struct FfmpegCodecDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FfmpegFrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FfmpegPacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FfmpegResamplerDeleter
{
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
// For a context opened over custom I/O: that I/O is released by its own owner.
struct FfmpegInputDeleter
{
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct FfmpegIoDeleter
{
    void operator()(AVIOContext* io) const
    {
        // The buffer is freed through the context, since libavformat may have replaced the one
        // given at allocation and avio_context_free() does not release it. The dereference relies
        // on unique_ptr not calling its deleter for null.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using FfmpegCodecPtr = std::unique_ptr<AVCodecContext, FfmpegCodecDeleter>;
using FfmpegFramePtr = std::unique_ptr<AVFrame, FfmpegFrameDeleter>;
using FfmpegPacketPtr = std::unique_ptr<AVPacket, FfmpegPacketDeleter>;
using FfmpegResamplerPtr = std::unique_ptr<SwrContext, FfmpegResamplerDeleter>;
using FfmpegInputPtr = std::unique_ptr<AVFormatContext, FfmpegInputDeleter>;
using FfmpegIoPtr = std::unique_ptr<AVIOContext, FfmpegIoDeleter>;
