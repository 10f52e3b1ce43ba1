#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "shared/BareDecode.h"
#include "shared/BenchEpisodes.h"
#include "shared/PeerReporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>

// The audio source against the numbers it must meet: decoding an hour close
// to a bare FFmpeg loop, and seeks well under 10 ms. Its memory is measured
// by memory_bench, one fresh process per figure.

namespace {

// What the bare loop and the source have decoded, so that both are seen to do the same work.
std::map<std::string, qint64> g_framesDecoded;

// The reference: the bare loop over the same hour.
void BM_BareFfmpegDecode(benchmark::State& state)
{
    const QString path = BenchEpisodes::oneHour();
    for (auto _ : state) {
        const std::optional<qint64> frames = bareFfmpegDecode(path);
        if (!frames) {
            state.SkipWithError("cannot open the hour-long episode");
            return;
        }
        g_framesDecoded["bare"] = *frames;
    }
}
BENCHMARK(BM_BareFfmpegDecode)->Unit(benchmark::kSecond)->Iterations(3);

// The same hour through the app's source, read as the output reads it: 2048 frames at a time.
void BM_SourceDecode(benchmark::State& state)
{
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(BenchEpisodes::oneHour()).absolutePath());
    std::vector<float> out(2 * 2048);
    for (auto _ : state) {
        std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(BenchEpisodes::oneHour()), {});
        clock.runPending();
        Frames position;
        for (;;) {
            const AudioRead read = source->read(position, out);
            position += Frames(read.frames);
            if (read.frames == 0)
                break;
        }
        if (position == Frames()) {
            state.SkipWithError("the source decoded nothing");
            return;
        }
        g_framesDecoded["source"] = position.count();
    }
}
BENCHMARK(BM_SourceDecode)->Unit(benchmark::kSecond)->Iterations(3);

// A seek to a random position of the hour, with every byte present: the time of one read there.
void BM_SeekLatency(benchmark::State& state)
{
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(BenchEpisodes::oneHour()).absolutePath());
    std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(BenchEpisodes::oneHour()), {});
    clock.runPending();
    const qint64 length = source->decodedLength().count();
    if (length == 0) {
        state.SkipWithError("cannot open the hour-long episode");
        return;
    }
    std::mt19937 random(5);
    std::vector<float> out(2 * 2048);
    double worstMs = 0;
    for (auto _ : state) {
        const Frames target(std::uniform_int_distribution<qint64>(0, length - 4096)(random));
        const auto start = std::chrono::steady_clock::now();
        const AudioRead read = source->read(target, out);
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(read);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_SeekLatency)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.ratio("BM_SourceDecode/iterations:3", "BM_BareFfmpegDecode/iterations:3")) {
        std::printf("source / bare FFmpeg decode of the hour (CPU time): %.3f (target at most 1.15); frames %lld / %lld\n",
                    *ratio, static_cast<long long>(g_framesDecoded["source"]), static_cast<long long>(g_framesDecoded["bare"]));
    }
    benchmark::Shutdown();
    return 0;
}
