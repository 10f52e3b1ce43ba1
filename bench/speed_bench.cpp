#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "player/SampleFilter.h"
#include "shared/BareDecode.h"
#include "shared/BenchEpisodes.h"
#include "shared/PeerReporter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <SoundTouch.h>
#include <benchmark/benchmark.h>
#include <sonic.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

// The speed path (the app's source, the pump, SoundTouch) against a bare
// FFmpeg decode into a bare SoundTouch loop with the same settings and a
// Sonic stretch of the same decode, all in this process, flat out over the
// same hour: the same work, so the ratios are what the app's path adds. A
// player's whole cost at speed, in real time to a sound server, is measured
// beside mpv and GStreamer by bench/app-cpu. CPU seconds per hour of audio,
// the output's length error and the resident memory while it runs.

namespace {

struct Figure
{
    double cpuSeconds = 0;
    qint64 inputFrames = 0;
    qint64 outputFrames = 0;
    qint64 peakRssGrowthKiB = 0;
};
// Keyed by path name and tempo argument, as key() builds it. A run assigns the whole entry, so a
// repeated run replaces the earlier figure.
std::map<std::string, Figure> g_figures;

double processCpuSeconds()
{
    // This clock adds up all threads of the process, so decoding done on worker threads would be
    // counted too.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

qint64 residentKiB()
{
    // The first two fields of statm are total and resident size, both in pages. With 4096-byte
    // pages, 1000 resident pages come to 4000 KiB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

double tempoOf(const benchmark::State& state)
{
    // Benchmark arguments are integers, so tempo is passed in tenths: 15 means 1.5.
    return double(state.range(0)) / 10.0;
}

std::string key(const char* path, const benchmark::State& state)
{
    // Gives for example "speed path/20". The report looks entries up by this exact form, so the
    // two must change together.
    return std::string(path) + '/' + std::to_string(state.range(0));
}

// The app's path: the source read by the pump through the stretcher, in requests like Qt's sink makes.
void speedPath(benchmark::State& state, const QString& episode, const char* name)
{
    // Declared ahead of the factory that is given them, so they are destroyed after it.
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(episode).absolutePath());
    std::vector<float> out(2 * 2048);
    for (auto _ : state) {
        // Taken before the open, so the cost of opening the file is part of the figure, as it is
        // for the bare loops.
        const double cpu = processCpuSeconds();
        std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(episode), {});
        clock.runPending();
        // The file's index is the source's, made at opening; what playing adds must not grow with the length.
        const qint64 before = residentKiB();
        qint64 peak = before;
        SoundTouchStretcher stretcher;
        SampleFilter filter(*source, stretcher, Frames::fromMs(4096));
        filter.setTempo(tempoOf(state));
        qint64 frames = 0;
        for (qint64 pulls = 0;; ++pulls) {
            const AudioRead read = filter.fill(out);
            frames += read.frames;
            // An empty read stops the loop as well as a declared end, so a source that stalls
            // cannot keep it spinning.
            if (read.ended || read.frames == 0)
                break;
            // Sampling reads a file under /proc, and its cost would land in the CPU figure, so it
            // is done rarely. With full pulls of 2048 frames, 4096 pulls are about 190 s of
            // output.
            if (pulls % 4096 == 0)
                peak = std::max(peak, residentKiB());
        }
        // The braces are evaluated left to right, so CPU time is read before the last memory
        // sample. That sample catches growth since the last periodic one, while source and
        // stretcher are still alive.
        g_figures[key(name, state)] = {processCpuSeconds() - cpu, source->decodedLength().count(), frames,
                                       std::max(peak, residentKiB()) - before};
    }
}

// The same path over ten minutes: run first, on a fresh heap: its memory must be that of the hour.
void BM_SpeedPathTenMinutes(benchmark::State& state)
{
    speedPath(state, BenchEpisodes::tenMinutes(), "speed path, ten minutes");
}
// Benchmarks run in the order they are registered, so this line must stay above the others; after
// an hour-long run the heap would already hold pages that hide growth.
BENCHMARK(BM_SpeedPathTenMinutes)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SpeedPath(benchmark::State& state)
{
    speedPath(state, BenchEpisodes::oneHour(), "speed path");
}
// One iteration is enough for a run this long, and the map keeps a single figure per tempo anyway.
BENCHMARK(BM_SpeedPath)->Arg(15)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BareSoundTouch(benchmark::State& state)
{
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        soundtouch::SoundTouch touch;
        configureSoundTouch(touch, SoundTouchSettings::speech());
        touch.setTempo(tempoOf(state));
        std::vector<float> out(2 * 8192);
        qint64 produced = 0;
        // Takes output in blocks of up to 8192 frames until none is ready. It runs after every
        // write, so finished samples do not pile up inside SoundTouch.
        auto drain = [&] {
            while (const uint got = touch.receiveSamples(out.data(), 8192))
                produced += got;
        };
        const std::optional<qint64> input = bareFfmpegDecode(BenchEpisodes::oneHour(), [&](std::span<const float> frames) {
            // SoundTouch counts frames, not floats, so the length of the interleaved stereo run is
            // halved.
            touch.putSamples(frames.data(), uint(frames.size() / 2));
            drain();
        });
        // Pushes out the tail still held inside; without this and the drain after it, the last
        // stretch of output would be missing from the count.
        touch.flush();
        drain();
        if (!input) {
            state.SkipWithError("cannot open the hour-long episode");
            return;
        }
        // Memory is not measured for this path, hence the zero.
        g_figures[key("bare FFmpeg + SoundTouch", state)] = {processCpuSeconds() - cpu, *input, produced, 0};
    }
}
BENCHMARK(BM_BareSoundTouch)->Arg(15)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Sonic(benchmark::State& state)
{
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        sonicStream stream = sonicCreateStream(44100, 2);
        sonicSetSpeed(stream, float(tempoOf(state)));
        std::vector<float> out(2 * 8192);
        qint64 produced = 0;
        auto drain = [&] {
            while (const int got = sonicReadFloatFromStream(stream, out.data(), 8192))
                produced += got;
        };
        const std::optional<qint64> input = bareFfmpegDecode(BenchEpisodes::oneHour(), [&](std::span<const float> frames) {
            // The cast is there only because Sonic's function takes a non-const pointer.
            sonicWriteFloatToStream(stream, const_cast<float*>(frames.data()), int(frames.size() / 2));
            drain();
        });
        sonicFlushStream(stream);
        drain();
        // Destroyed before the check on the input, so the early return does not leak the stream.
        sonicDestroyStream(stream);
        if (!input) {
            state.SkipWithError("cannot open the hour-long episode");
            return;
        }
        g_figures[key("bare FFmpeg + Sonic", state)] = {processCpuSeconds() - cpu, *input, produced, 0};
    }
}
BENCHMARK(BM_Sonic)->Arg(15)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

// SoundTouch's settings for speech, compared on 40 s of the demo's speech at 1.5 and 2:
// CPU time, and how periodic the voiced stretches stay beside the input (1 when no splice misses the pitch).
struct Candidate
{
    const char* name;
    SoundTouchSettings settings;
};
// The benchmark picks a candidate by its index here, so a new entry also needs its index in the
// ArgsProduct list.
const std::array kCandidates{
    Candidate{"library default (auto/auto/8), quick seek", {0, 0, 8, true}},
    Candidate{"library default (auto/auto/8), full seek", {0, 0, 8, false}},
    Candidate{"speech 40/15/8, quick seek", {40, 15, 8, true}},
    Candidate{"speech 40/15/8, full seek", {40, 15, 8, false}},
    Candidate{"long 82/28/12, quick seek", {82, 28, 12, true}},
};
std::map<std::string, std::pair<double, double>> g_settings; // name and tempo -> CPU s, periodicity out/in

const std::vector<float>& speechSample()
{
    static const std::vector<float> samples = [] {
        std::vector<float> all;
        // Counted in floats: 40 s of stereo make 3,528,000.
        const std::size_t wanted = std::size_t(40) * 44100 * 2;
        // The callback has no way to stop the decoder, so the whole ten minutes are decoded and
        // only the start is kept. The result is dropped because a failed open leaves the vector
        // empty, which the caller tests.
        static_cast<void>(bareFfmpegDecode(BenchEpisodes::tenMinutes(), [&](std::span<const float> frames) {
            if (all.size() < wanted)
                all.insert(all.end(), frames.begin(), frames.begin() + std::ptrdiff_t(std::min(frames.size(), wanted - all.size())));
        }));
        return all;
    }();
    return samples;
}

// How periodic the voiced stretches are: per 20 ms frame of some energy, the highest normalised
// autocorrelation at a pitch lag (2.5 to 12.5 ms), averaged. A splice that misses the pitch
// period breaks the periodicity; a clean stretch keeps the input's figure.
double periodicity(const std::vector<float>& x)
{
    // At 44,100 Hz, 882 samples are 20 ms, and lags of 110 to 551 cover pitches from about 400
    // down to 80 Hz. The hop looks at one 20 ms frame in every 60 ms to limit the work.
    constexpr std::size_t frame = 882, minLag = 110, maxLag = 551, hop = 3 * frame;
    const std::size_t frames = x.size() / 2;
    double sum = 0;
    int counted = 0;
    // The furthest sample read is start + frame - 1 + maxLag, so this bound keeps every lag inside
    // the data.
    for (std::size_t start = 0; start + frame + maxLag < frames; start += hop) {
        // Reads the first channel only, by stepping over interleaved pairs.
        auto at = [&](std::size_t i) { return double(x[2 * (start + i)]); };
        double energy = 0;
        for (std::size_t i = 0; i < frame; ++i)
            energy += at(i) * at(i);
        // A mean square under 0.001, an RMS of roughly 0.03 of full scale.
        if (energy < 1e-3 * frame)
            continue; // a pause
        double best = 0;
        for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
            double cross = 0, shifted = 0;
            for (std::size_t i = 0; i < frame; ++i) {
                cross += at(i) * at(i + lag);
                shifted += at(i + lag) * at(i + lag);
            }
            // The small constant keeps the root above zero when the shifted window is silent. A
            // perfectly repeating signal gives 1, and negative correlations are ignored because
            // best starts at 0.
            best = std::max(best, cross / std::sqrt(energy * shifted + 1e-12));
        }
        sum += best;
        ++counted;
    }
    return counted ? sum / counted : 0;
}

void BM_SoundTouchSettings(benchmark::State& state)
{
    const Candidate& candidate = kCandidates.at(std::size_t(state.range(0)));
    const double tempo = double(state.range(1)) / 10.0;
    // Fetched outside the timed loop, so decoding the sample is not charged to the first
    // candidate.
    const std::vector<float>& input = speechSample();
    if (input.empty()) {
        state.SkipWithError("cannot decode the ten-minute episode");
        return;
    }
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        SoundTouchStretcher stretcher(candidate.settings);
        stretcher.setTempo(tempo);
        std::vector<float> output;
        std::vector<float> out(2 * 5120);
        for (std::size_t at = 0; at < input.size(); at += 2 * 8192) {
            // Feeds 8192 frames at a time; the minimum shortens the last block to what is left.
            stretcher.putFrames(std::span(input).subspan(at, std::min<std::size_t>(2 * 8192, input.size() - at)));
            while (const qint64 got = stretcher.receiveFrames(out))
                output.insert(output.end(), out.begin(), out.begin() + got * 2);
        }
        // Read before periodicity() runs, since that analysis would otherwise be counted as
        // stretching.
        const double seconds = processCpuSeconds() - cpu;
        g_settings[std::string(candidate.name) + " at " + (state.range(1) == 15 ? "1.5" : "2.0")] = {seconds, periodicity(output) / periodicity(input)};
    }
}
BENCHMARK(BM_SoundTouchSettings)->ArgsProduct({{0, 1, 2, 3, 4}, {15, 20}})->Unit(benchmark::kMillisecond)->Iterations(1);

double perHour(const Figure& f, const Figure& reference)
{
    // Scales to one hour of input, 158,760,000 frames. For example, 3 CPU seconds over half that
    // many frames give 6. With no length on either side the result is 0, which the report treats
    // as no figure to divide by.
    const qint64 frames = f.inputFrames > 0 ? f.inputFrames : reference.inputFrames;
    return frames > 0 ? f.cpuSeconds * 3600.0 * 44100.0 / double(frames) : 0;
}

void report(BenchTargets& targets)
{
    for (const char* tempo : {"15", "20"}) {
        const std::string t = tempo;
        const Figure app = g_figures["speed path/" + t];
        std::printf("\n-- tempo %s\n", t == "15" ? "1.5" : "2.0");
        const std::string at = t == "15" ? " at 1.5x" : " at 2x";
        for (const auto& [name, target] : {std::pair<std::string, double>{"speed path", 0}, {"bare FFmpeg + SoundTouch", 1.2},
                                           {"bare FFmpeg + Sonic", 0.8}}) {
            const auto it = g_figures.find(name + '/' + t);
            if (it == g_figures.end())
                continue;
            const double cpu = perHour(it->second, app);
            std::printf("%-26s %6.2f CPU s per hour of audio\n", name.c_str(), cpu);
            if (target > 0 && cpu > 0)
                targets.atMost("speed path / " + name + at, perHour(app, app) / cpu, target);
        }
        if (app.inputFrames > 0) {
            const double expected = double(app.inputFrames) / (t == "15" ? 1.5 : 2.0);
            const double errorMs = (double(app.outputFrames) - expected) / 44.1;
            std::printf("output length error: %+.1f ms (%lld frames out of %lld in)\n", errorMs,
                        static_cast<long long>(app.outputFrames), static_cast<long long>(app.inputFrames));
            if (t == "20")
                targets.atMost("output length error of the hour at 2x (magnitude)", std::abs(errorMs), 10, " ms");
            std::printf("resident memory growth from opening to the end of the hour: %lld KiB\n", static_cast<long long>(app.peakRssGrowthKiB));
        }
    }
    const auto ten = g_figures.find("speed path, ten minutes/20");
    if (ten != g_figures.end())
        std::printf("resident memory growth from opening to the end of ten minutes (first run of the program): %lld KiB\n",
                    static_cast<long long>(ten->second.peakRssGrowthKiB));
    std::printf("\n-- SoundTouch settings over 40 s of speech (CPU ms; periodicity out/in)\n");
    for (const auto& [name, figure] : g_settings)
        std::printf("%-55s %7.1f ms   %.3f\n", name.c_str(), figure.first * 1000.0, figure.second);
}

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter&, BenchTargets& targets) { report(targets); });
}
