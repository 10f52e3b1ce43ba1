/*
 * Tests a file by running the real decoder on it: the bytes are opened, the decoder's index is
 * checked against the file size, and decoding starts at frame 0.
 */
#include "platform/qt/FfmpegAudioProbe.h"

#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"

#include <QFileInfo>

#include <array>

namespace {

// Enough to decode the first packet of any codec the decoder takes.
constexpr qint64 kProbeFrames = 2048;

} // namespace

bool opensAsAudio(const QString& path)
{
    std::unique_ptr<FfmpegAvio> bytes = FfmpegAvio::open(path);
    if (!bytes)
        return false;
    const qint64 size = QFileInfo(path).size();
    // The file is complete, so everything up to its size may be read.
    bytes->setAvailable(size, size);
    const std::unique_ptr<FfmpegDecoder> decoder = FfmpegDecoder::open(std::move(bytes));
    if (!decoder || !decoder->indexFits(size))
        return false;
    std::array<float, std::size_t(kProbeFrames * kAudioChannels)> frames{};
    // Opening is not enough: at least one frame must come out.
    return decoder->read(Frames(0), frames).frames > 0;
}
