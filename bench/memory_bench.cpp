#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/MallocArenas.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "player/SoundPlayer.h"
#include "shared/BareDecode.h"
#include "shared/BenchEpisodes.h"
#include "shared/BenchTargets.h"
#include "support/DemoPublisher.h"
#include "support/PanelHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Memory while an episode plays to its end, beside the floor: a bare FFmpeg
// open and decode of the same file. A heap that earlier work has grown hides
// what an episode costs, so every figure runs in a fresh process of its own,
// which this program starts.

namespace {

constexpr double kTargetAboveFloorMiB = 5.0;
// Fresh processes per figure: the app's figure moves by several MiB from one run to the next.
constexpr int kRuns = 3;
// Given to a fresh process: run the benchmarks it names here and now.
constexpr const char* kInProcess = "--in-process";

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Makes the peak resident size start again from the present one.
void resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Runs `work` and reports how far the peak resident size rose above the size before it.
template<typename Work>
void reportGrowth(benchmark::State& state, Work work)
{
    resetPeakRss();
    const qint64 startKiB = statusKiB("VmRSS:");
    const double seconds = work();
    const qint64 peakKiB = statusKiB("VmHWM:");
    state.counters["start_rss_MiB"] = double(startKiB) / 1024.0;
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024.0;
    state.counters["growth_MiB"] = double(peakKiB - startKiB) / 1024.0;
    state.counters["sound_s"] = seconds;
}

using Episode = QString (*)();

// Streams an episode from the demo publisher and plays it to its end on the
// virtual sink, as fast as the decoder goes.
void BM_Stream(benchmark::State& state, Episode episode)
{
    const QString file = episode();
    if (file.isEmpty()) {
        state.SkipWithError("cannot make the episodes");
        return;
    }
    const DemoPublisher publisher({QStringLiteral("--data"), BenchEpisodes::directory()});
    if (!publisher.isRunning()) {
        state.SkipWithError("the demo publisher did not start");
        return;
    }
    for (auto _ : state) {
        VirtualClock clock;
        QtDownloader downloader;
        QTemporaryDir cache;
        FfmpegAudioSourceFactory sources(downloader, clock, cache.path(), cache.path());
        VirtualSink sink(clock);
        PanelHost host;
        SoundTouchStretcherFactory stretchers;
        reportGrowth(state, [&] {
            SoundPlayer player({clock, sources, sink, stretchers}, host);
            player.addEventListener(QStringLiteral("playbackcompleted"), &host, &PanelHost::playbackcompleted);
            player.setIsLocal(false);
            player.load(publisher.audioUrl(QFileInfo(file).fileName()), QStringLiteral("00:00"));
            while (!host.completed) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                clock.advance(2000);
            }
            return double(sink.framesConsumed()) / kAudioFrameRate;
        });
    }
}
BENCHMARK_CAPTURE(BM_Stream, TenMinutes, &BenchEpisodes::tenMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Stream, OneHour, &BenchEpisodes::oneHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The floor: the same file opened and decoded by FFmpeg alone.
void BM_BareDecode(benchmark::State& state, Episode episode)
{
    const QString file = episode();
    for (auto _ : state) {
        std::optional<qint64> frames;
        reportGrowth(state, [&] {
            frames = bareFfmpegDecode(file);
            return double(frames.value_or(0)) / kAudioFrameRate;
        });
        if (!frames)
            state.SkipWithError("cannot open the episode");
    }
}
BENCHMARK_CAPTURE(BM_BareDecode, TenMinutes, &BenchEpisodes::tenMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareDecode, OneHour, &BenchEpisodes::oneHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

struct Figure
{
    const char* episode;
    const char* app;
    const char* floor;
};
constexpr Figure kFigures[] = {
    {"ten minutes", "BM_Stream/TenMinutes", "BM_BareDecode/TenMinutes"},
    {"one hour", "BM_Stream/OneHour", "BM_BareDecode/OneHour"},
};

struct Growth
{
    double mib = 0;
    double soundSeconds = 0;
};

// Runs one benchmark of this program in a fresh process; its console output
// shows as usual, its counters come back through a JSON file.
std::optional<Growth> growthInFreshProcess(const char* name)
{
    QTemporaryFile results;
    if (!results.open())
        return std::nullopt;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kInProcess), QStringLiteral("--benchmark_filter=^%1/").arg(QLatin1String(name)),
                 QStringLiteral("--benchmark_out=") + results.fileName(), QStringLiteral("--benchmark_out_format=json")});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    const QJsonArray runs = QJsonDocument::fromJson(results.readAll()).object().value(QStringLiteral("benchmarks")).toArray();
    if (runs.isEmpty())
        return std::nullopt;
    const QJsonObject run = runs.first().toObject();
    if (run.value(QStringLiteral("error_occurred")).toBool() || !run.contains(QStringLiteral("growth_MiB")))
        return std::nullopt;
    return Growth{run.value(QStringLiteral("growth_MiB")).toDouble(), run.value(QStringLiteral("sound_s")).toDouble()};
}

struct Spread
{
    double least = 0;
    double most = 0;
    double soundSeconds = 0;
};

// One benchmark over kRuns fresh processes; nothing when any of them failed.
std::optional<Spread> spreadOf(const char* name)
{
    std::optional<Spread> spread;
    for (int i = 0; i < kRuns; ++i) {
        const std::optional<Growth> growth = growthInFreshProcess(name);
        if (!growth)
            return std::nullopt;
        if (!spread)
            spread = Spread{growth->mib, growth->mib, growth->soundSeconds};
        spread->least = std::min(spread->least, growth->mib);
        spread->most = std::max(spread->most, growth->mib);
    }
    return spread;
}

// The app's worst run against the floor's.
void printFigure(const Figure& figure, const std::optional<Spread>& app, const std::optional<Spread>& floor, BenchTargets& targets)
{
    if (!app || !floor) {
        std::printf("%-12s  %s\n", figure.episode, !app ? "the app's figure failed" : "the floor's figure failed");
        return;
    }
    const double target = floor->most + kTargetAboveFloorMiB;
    std::printf("%-12s  %5.1f to %5.1f  %5.1f to %5.1f  %6.1f  (sound %.0f s / %.0f s)\n", figure.episode, app->least,
                app->most, floor->least, floor->most, target, app->soundSeconds, floor->soundSeconds);
    targets.atMost(std::string("worst run above the start, ") + figure.episode, app->most, target, " MiB");
}

} // namespace

int main(int argc, char** argv)
{
    useOneMallocArena(); // as the app does
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kInProcess) == 0) {
        std::vector<char*> arguments{argv[0]};
        arguments.insert(arguments.end(), argv + 2, argv + argc);
        int count = int(arguments.size());
        benchmark::Initialize(&count, arguments.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    if (BenchEpisodes::tenMinutes().isEmpty()) {
        std::fprintf(stderr, "cannot make the episodes\n");
        return 1;
    }
    std::vector<std::pair<std::optional<Spread>, std::optional<Spread>>> measured;
    for (const Figure& figure : kFigures) {
        const std::optional<Spread> ofApp = spreadOf(figure.app);
        const std::optional<Spread> floor = spreadOf(figure.floor);
        measured.emplace_back(ofApp, floor);
    }
    std::printf("\nPeak resident size above the start, to the end of the episode (MiB), over %d fresh processes each:\n", kRuns);
    std::printf("%-12s  %14s  %14s  %6s\n", "episode", "app", "floor", "target");
    BenchTargets targets("memory_bench");
    for (std::size_t i = 0; i < measured.size(); ++i)
        printFigure(kFigures[i], measured[i].first, measured[i].second, targets);
    std::printf("floor: a bare FFmpeg open and decode of the same file; target: the app's worst run at most %.0f MiB above "
                "the floor's\n",
                kTargetAboveFloorMiB);
    targets.printSummary();
    return 0;
}
