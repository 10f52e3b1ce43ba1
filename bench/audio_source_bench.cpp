#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/FfmpegHandles.h"
#include "platform/qt/QtDownloader.h"
#include "shared/BareDecode.h"
#include "shared/BenchEpisodes.h"
#include "shared/PeerReporter.h"
#include "support/EpisodeProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>
#include <optional>
#include <random>
#include <string>

// The audio source against the numbers it must meet: decoding an hour close
// to a bare FFmpeg loop, seeks well under 10 ms, and reads of a damaged
// file that stay within a few ms. Its memory is measured by memory_bench,
// one fresh process per figure.

namespace {

// The processor time this thread has used, in ms: what a read costs the
// event thread, without the time other processes took the processor from it.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The hour through the app's source, read as the output reads it: 2048 frames at a time. The frames decoded.
qint64 decodeThroughSource(FfmpegAudioSourceFactory& factory, VirtualClock& clock)
{
    std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(BenchEpisodes::oneHour()), {});
    clock.runPending();
    std::vector<float> out(2 * 2048);
    Frames position;
    for (;;) {
        const AudioRead read = source->read(position, out);
        position += Frames(read.frames);
        if (read.frames == 0)
            break;
    }
    return position.count();
}

// The source against the bare loop over the same hour, one after the other in
// each iteration, so that a change in the machine's load between them moves
// one pair, not the figure: the median, least and most of the pairs' ratios.
void BM_SourceAgainstBareDecode(benchmark::State& state)
{
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(BenchEpisodes::oneHour()).absolutePath());
    std::vector<double> ratios;
    for (auto _ : state) {
        double start = threadCpuMs();
        const std::optional<qint64> bare = bareFfmpegDecode(BenchEpisodes::oneHour());
        const double bareMs = threadCpuMs() - start;
        start = threadCpuMs();
        const qint64 decoded = decodeThroughSource(factory, clock);
        const double sourceMs = threadCpuMs() - start;
        if (!bare || decoded == 0) {
            state.SkipWithError("cannot decode the hour-long episode");
            return;
        }
        ratios.push_back(sourceMs / bareMs);
        state.counters["bare_frames"] = double(*bare);
        state.counters["source_frames"] = double(decoded);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_least"] = ratios.front();
    state.counters["ratio_most"] = ratios.back();
}
BENCHMARK(BM_SourceAgainstBareDecode)->Unit(benchmark::kSecond)->Iterations(5);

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

// Reads a source to its end in pulls of 2048 frames as the output does, timing each read.
struct PullTimes
{
    double worstMs = 0;
    qint64 pulls = 0;
    qint64 over2Ms = 0;
};

PullTimes pullThrough(AudioSource& source)
{
    PullTimes times;
    std::vector<float> out(2 * 2048);
    Frames position;
    // A damaged file may give nothing for a while before its end: stop at far more pulls than the hour takes.
    for (qint64 limit = 4 * source.decodedLength().count() / 2048 + 1000; times.pulls < limit; ++times.pulls) {
        const double start = threadCpuMs();
        const AudioRead read = source.read(position, out);
        const double ms = threadCpuMs() - start;
        times.worstMs = std::max(times.worstMs, ms);
        times.over2Ms += ms > 2.0 ? 1 : 0;
        position += Frames(read.frames);
        if (read.ended)
            break;
    }
    return times;
}

// The hour with every 19,000th entry of its index of sample sizes swollen to
// 60,000 bytes (under the size that is refused), so that the packets after
// each lie astray: the worst a read of the source takes, beside the same for
// the well-formed hour (a read's processor time on the event thread).
void BM_WorstReadOfAMangledHour(benchmark::State& state)
{
    QFile hour(BenchEpisodes::oneHour());
    QByteArray file = hour.open(QIODevice::ReadOnly) ? hour.readAll() : QByteArray();
    const std::optional<Mp4Box> stsz = findAudioTrackBox(file, {"mdia", "minf", "stbl", "stsz"});
    if (!stsz) {
        state.SkipWithError("cannot find the sample sizes of the hour-long episode");
        return;
    }
    const qint64 entries = qFromBigEndian<quint32>(file.constData() + stsz->offset + 16);
    for (qint64 entry = 1000; entry < entries; entry += 19'000)
        qToBigEndian(quint32(60'000), file.data() + stsz->offset + 20 + 4 * entry);
    QTemporaryDir dir;
    QFile mangled(QDir(dir.path()).filePath(QStringLiteral("mangled.mp4")));
    if (!mangled.open(QIODevice::WriteOnly) || mangled.write(file) != file.size()) {
        state.SkipWithError("cannot write the mangled hour");
        return;
    }
    mangled.close();

    VirtualClock clock;
    QtDownloader downloader;
    // The well-formed hour first, so that it meets no heap that decoding the
    // damaged one left: glibc's consolidation of a fragmented heap shows as a
    // few slow reads of any file.
    FfmpegAudioSourceFactory wellFormed(downloader, clock, dir.path(), QFileInfo(BenchEpisodes::oneHour()).absolutePath());
    std::unique_ptr<AudioSource> source = wellFormed.open(QUrl::fromLocalFile(BenchEpisodes::oneHour()), {});
    clock.runPending();
    const PullTimes good = pullThrough(*source);
    source.reset();
    state.counters["well_formed_worst_read_cpu_ms"] = good.worstMs;
    state.counters["well_formed_reads_over_2ms"] = double(good.over2Ms);

    FfmpegAudioSourceFactory factory(downloader, clock, dir.path(), dir.path());
    av_log_set_level(AV_LOG_QUIET); // FFmpeg complains of every damaged packet
    for (auto _ : state) {
        source = factory.open(QUrl::fromLocalFile(mangled.fileName()), {});
        clock.runPending();
        const PullTimes times = pullThrough(*source);
        state.counters["worst_read_cpu_ms"] = times.worstMs;
        state.counters["reads_over_2ms"] = double(times.over2Ms);
        state.counters["reads"] = double(times.pulls);
    }
    av_log_set_level(AV_LOG_INFO);
}
BENCHMARK(BM_WorstReadOfAMangledHour)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter, BenchTargets& targets) {
        const std::string decode = "BM_SourceAgainstBareDecode/iterations:5";
        if (const auto ratio = reporter.counter(decode, "ratio_median")) {
            std::printf("source / bare FFmpeg decode of the hour, pair by pair (thread CPU time): least %.3f, most %.3f\n",
                        reporter.counter(decode, "ratio_least").value_or(0), reporter.counter(decode, "ratio_most").value_or(0));
            targets.atMost("source / bare FFmpeg decode of the hour (median of 5 pairs)", *ratio, 1.15);
        }
        if (const auto worst = reporter.counter("BM_SeekLatency/iterations:500", "worst_ms"))
            targets.atMost("worst seek to a random position of the hour", *worst, 10, " ms");
        if (const auto worst = reporter.counter("BM_WorstReadOfAMangledHour/iterations:1", "worst_read_cpu_ms"))
            targets.atMost("worst read of the mangled hour (CPU time)", *worst, 10, " ms");
    });
}
