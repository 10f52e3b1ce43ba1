// Any bytes as an episode file, as the player meets it: first while it
// arrives (half of it there), then whole, and as the download check meets a
// finished body. The decoder refuses or plays: each read does bounded work and
// gives finite samples, and none holds the thread; what the check accepts opens.
#include "FuzzCheck.h"

#include "platform/qt/FfmpegAudioProbe.h"
#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// What the output asks for in one pull.
constexpr qint64 kPull = 2048;
// The decoder's own bound (64 spare steps beyond one per 256 frames) with room to spare.
constexpr qint64 kMostStepsPerPull = 64 + kPull / 256 + 16;
// Far above any read of a real file, far below what a listener notices as a hang.
constexpr auto kMostPerCall = std::chrono::milliseconds(1000);

std::vector<float> g_buffer(std::size_t(kPull) * kAudioChannels);

template<typename Call>
auto timed(const char* what, Call call)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    FUZZ_CHECK(std::chrono::steady_clock::now() - start < kMostPerCall, what);
    return result;
}

void pull(FfmpegDecoder& decoder, Frames position, int pulls)
{
    for (int i = 0; i < pulls; ++i) {
        const FfmpegDecoder::Work before = decoder.work();
        const AudioRead read = timed("one read holds the thread", [&] { return decoder.read(position, g_buffer); });
        const FfmpegDecoder::Work& after = decoder.work();
        FUZZ_CHECK((after.packets - before.packets) + (after.frames - before.frames) <= kMostStepsPerPull,
                   "one read does bounded work");
        FUZZ_CHECK(read.frames >= 0 && read.frames <= kPull, "a read fills at most what was asked");
        for (qint64 s = 0; s < read.frames * kAudioChannels; ++s)
            FUZZ_CHECK(std::isfinite(g_buffer[std::size_t(s)]), "finite samples");
        position += Frames(read.frames);
        if (read.ended || read.frames == 0)
            return;
    }
}

// Plays the start, a stretch in the middle and the end, as a listener who seeks does.
void play(FfmpegDecoder& decoder)
{
    const Frames length = decoder.decodedLength();
    FUZZ_CHECK(length >= Frames(), "a length of no less than nothing");
    pull(decoder, Frames(), 24);
    pull(decoder, Frames(length.count() / 2), 4);
    pull(decoder, Frames(std::max<qint64>(0, length.count() - 3 * kPull)), 8);
}

std::unique_ptr<FfmpegDecoder> openDecoder(const QString& path, qint64 available, qint64 size)
{
    std::unique_ptr<FfmpegAvio> bytes = FfmpegAvio::open(path);
    FUZZ_CHECK(bytes != nullptr, "the written file opens");
    bytes->setAvailable(available, size);
    return timed("opening holds the thread", [&] { return FfmpegDecoder::open(std::move(bytes)); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("episode.mp4"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size), "the scratch file takes the bytes");
    file.close();

    const qint64 whole = qint64(size);
    if (std::unique_ptr<FfmpegDecoder> arriving = openDecoder(path, whole / 2, whole)) {
        play(*arriving);
        arriving->setAvailable(whole, whole, true);
        play(*arriving);
    }
    std::unique_ptr<FfmpegDecoder> complete = openDecoder(path, whole, whole);
    if (complete)
        play(*complete);
    const bool accepted = timed("the download check holds the thread", [&] { return opensAsAudio(path); });
    FUZZ_CHECK(!accepted || complete, "a body the download check accepts opens in the player");
    return 0;
}
