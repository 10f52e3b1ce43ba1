/*
 * Wraps FFmpeg's C objects in unique_ptr types whose deleters call the matching release function.
 * Most of those functions take the address of a pointer and null it, which here touches only the
 * deleter's own parameter. Contexts for reading and for writing have separate handles because they
 * are closed in different ways.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>

// Owning handles for the FFmpeg objects the tool creates, so that every early
// return releases them.
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct InputFormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct OutputFormatDeleter {
    void operator()(AVFormatContext* format) const
    {
        // avformat_free_context does not close the output file, so that happens first. pb is null
        // while no file has been opened, and formats flagged AVFMT_NOFILE have no file of ours to
        // close.
        if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
