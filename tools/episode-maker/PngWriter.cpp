/*
 * Encodes an RGB image in memory as PNG and saves it. The pixels go into one frame, the encoder
 * returns one packet, and its bytes are written through a QSaveFile, so a failed write leaves an
 * earlier file at that path as it was.
 */
#include "PngWriter.h"

#include "CoverArt.h"
#include "FfmpegHandles.h"

#include <QSaveFile>

#include <cstring>

bool writePng(const RgbImage& image, const QString& path)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec)
        return false;
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return false;
    encoder->width = image.width;
    encoder->height = image.height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    // Video encoders need a time base to open, even for a single picture.
    encoder->time_base = AVRational { 1, 1 };
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0 || !frame || !packet)
        return false;
    frame->width = image.width;
    frame->height = image.height;
    frame->format = AV_PIX_FMT_RGB24;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    // The image's rows are packed, 900 bytes for 300 pixels, while the frame's rows may be padded
    // to linesize. Copying row by row respects both; one big copy would skew the picture.
    const std::size_t rowBytes = std::size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0], image.pixels.data() + std::size_t(y) * rowBytes, rowBytes);
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return false;
    // One packet of the PNG encoder is a whole PNG file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = packet->size;
    return file.write(reinterpret_cast<const char*>(packet->data), size) == size && file.commit();
}
