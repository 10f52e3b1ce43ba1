#include "platform/qt/FfmpegAudioProbe.h"

#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"

#include <QFileInfo>

#include <array>
#include <memory>

namespace {

// Enough to decode the first packet of any codec the decoder takes.
constexpr qint64 kProbeFrames = 2048;

// The decoder of the whole file when its first frames decode, otherwise null.
std::unique_ptr<FfmpegDecoder> openWhole(const QString& path)
{
    std::unique_ptr<FfmpegAvio> bytes = FfmpegAvio::open(path);
    if (!bytes)
        return nullptr;
    const qint64 size = QFileInfo(path).size();
    bytes->setAvailable(size, size);
    std::unique_ptr<FfmpegDecoder> decoder = FfmpegDecoder::open(std::move(bytes));
    if (!decoder || !decoder->indexFits(size))
        return nullptr;
    std::array<float, std::size_t(kProbeFrames * kAudioChannels)> frames{};
    if (decoder->read(Frames(0), frames).frames <= 0)
        return nullptr;
    return decoder;
}

} // namespace

bool opensAsAudio(const QString& path)
{
    return openWhole(path) != nullptr;
}

std::optional<Frames> FfmpegAudioProbe::soundLength(const QString& path)
{
    const std::unique_ptr<FfmpegDecoder> decoder = openWhole(path);
    if (!decoder)
        return std::nullopt;
    return decoder->decodedLength();
}
