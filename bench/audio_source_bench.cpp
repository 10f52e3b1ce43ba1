#include "support/PanelHost.h"
#include "controls/ToggleControl.h"
#include "platform/doubles/FakeScreen.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/FfmpegHandles.h"
#include "platform/qt/QtDownloader.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "support/DemoPublisher.h"
#include "support/EpisodeProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>

// The audio source against the numbers it must meet: decoding an hour close
// to a bare FFmpeg loop, memory that does not grow with the episode, seeks
// well under 10 ms, and reads of a damaged file that stay within a few ms.

namespace {

const QString kBinaryDir = QString::fromUtf8(CORVANE_BINARY_DIR);

QString benchDir()
{
    return QDir(kBinaryDir).filePath(QStringLiteral("bench-episodes"));
}

bool runMaker(const QStringList& arguments)
{
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedChannels);
    maker.start(QDir(kBinaryDir).filePath(QStringLiteral("tools/episode-maker/episode-maker")), arguments);
    return maker.waitForFinished(30 * 60 * 1000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
}

// The demo set with the hour-long episode (made once, in about a minute).
QString hourEpisode()
{
    static const QString path = [] {
        const bool made = runMaker({QStringLiteral("--demo"), QStringLiteral("--long"), QStringLiteral("--out"), benchDir()});
        return made ? QDir(benchDir()).filePath(QStringLiteral("audio/fireside-long.mp4")) : QString();
    }();
    return path;
}

// A ten-minute episode beside it, for the memory comparison.
QString tenMinuteEpisode()
{
    static const QString path = [] {
        const QString file = QDir(benchDir()).filePath(QStringLiteral("audio/bench-ten-minutes.mp4"));
        if (hourEpisode().isEmpty())
            return QString();
        const bool made = QFileInfo::exists(file) || runMaker({QStringLiteral("--clip"), file, QStringLiteral("--seconds"), QStringLiteral("600")});
        return made ? file : QString();
    }();
    return path;
}

// What the bare loop and the source have decoded, so that both are seen to do the same work.
std::map<std::string, qint64> g_framesDecoded;

// The reference: libavformat reading the file, libavcodec decoding it and
// libswresample making stereo float at 44,100 Hz, with nothing else.
void BM_BareFfmpegDecode(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(hourEpisode());
    std::vector<float> out(2 * 8192);
    for (auto _ : state) {
        AVFormatContext* opened = nullptr;
        if (avformat_open_input(&opened, path.constData(), nullptr, nullptr) < 0) {
            state.SkipWithError("cannot open the hour-long episode");
            return;
        }
        FfmpegInputPtr format(opened);
        const int index = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(opened->streams[index]->codecpar->codec_id);
        FfmpegCodecPtr decoder(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(decoder.get(), opened->streams[index]->codecpar);
        avcodec_open2(decoder.get(), codec, nullptr);
        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, 2);
        SwrContext* swr = nullptr;
        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 44100, &decoder->ch_layout, decoder->sample_fmt,
                            decoder->sample_rate, 0, nullptr);
        FfmpegResamplerPtr resampler(swr);
        swr_init(swr);
        FfmpegPacketPtr packet(av_packet_alloc());
        FfmpegFramePtr frame(av_frame_alloc());
        qint64 frames = 0;
        while (av_read_frame(opened, packet.get()) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                    auto* target = reinterpret_cast<uint8_t*>(out.data());
                    frames += swr_convert(swr, &target, 8192, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                }
            }
            av_packet_unref(packet.get());
        }
        benchmark::DoNotOptimize(frames);
        g_framesDecoded["bare"] = frames;
    }
}
BENCHMARK(BM_BareFfmpegDecode)->Unit(benchmark::kSecond)->Iterations(3);

// The same hour through the app's source, read as the output reads it: 2048 frames at a time.
void BM_SourceDecode(benchmark::State& state)
{
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(hourEpisode()).absolutePath());
    std::vector<float> out(2 * 2048);
    for (auto _ : state) {
        std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(hourEpisode()), {});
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
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), QFileInfo(hourEpisode()).absolutePath());
    std::unique_ptr<AudioSource> source = factory.open(QUrl::fromLocalFile(hourEpisode()), {});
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

// The processor time this thread has used, in ms: what a read costs the
// event thread, without the time other processes took the processor from it.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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
    QFile hour(hourEpisode());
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
    FfmpegAudioSourceFactory wellFormed(downloader, clock, dir.path(), QFileInfo(hourEpisode()).absolutePath());
    std::unique_ptr<AudioSource> source = wellFormed.open(QUrl::fromLocalFile(hourEpisode()), {});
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

using Host = PanelHost;

// Streams an episode from the demo publisher and plays it to its end on the
// virtual sink, as fast as the decoder goes; reports the peak resident size.
void streamToTheEnd(benchmark::State& state, const QString& episode)
{
    if (episode.isEmpty()) {
        state.SkipWithError("cannot make the episodes");
        return;
    }
    const DemoPublisher publisher({QStringLiteral("--data"), benchDir()});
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
        FakeScreen screen;
        Host host;
        resetPeakRss();
        const qint64 startKiB = statusKiB("VmRSS:");
        {
            SoundPlayer player({clock, sources, sink, screen}, host);
            player.addEventListener(QStringLiteral("playbackcompleted"), &host, &Host::playbackcompleted);
            player.setIsLocal(false);
            player.load(publisher.audioUrl(QFileInfo(episode).fileName()), QStringLiteral("00:00"));
            while (!host.completed) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                clock.advance(2000);
            }
        }
        const qint64 peakKiB = statusKiB("VmHWM:");
        state.counters["start_rss_MiB"] = double(startKiB) / 1024.0;
        state.counters["peak_rss_MiB"] = double(peakKiB) / 1024.0;
        state.counters["growth_MiB"] = double(peakKiB - startKiB) / 1024.0;
        state.counters["played_s"] = double(sink.framesConsumed()) / kAudioFrameRate;
    }
}

void BM_StreamTenMinutes(benchmark::State& state)
{
    streamToTheEnd(state, tenMinuteEpisode());
}
BENCHMARK(BM_StreamTenMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_StreamOneHour(benchmark::State& state)
{
    streamToTheEnd(state, hourEpisode());
}
BENCHMARK(BM_StreamOneHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Reports as usual and keeps the CPU time of each benchmark for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            cpuSeconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuSeconds;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.cpuSeconds.find("BM_BareFfmpegDecode/iterations:3");
    const auto source = reporter.cpuSeconds.find("BM_SourceDecode/iterations:3");
    if (bare != reporter.cpuSeconds.end() && source != reporter.cpuSeconds.end() && bare->second > 0) {
        std::printf("source / bare FFmpeg decode of the hour (CPU time): %.3f (target at most 1.15); frames %lld / %lld\n",
                    source->second / bare->second, static_cast<long long>(g_framesDecoded["source"]),
                    static_cast<long long>(g_framesDecoded["bare"]));
    }
    benchmark::Shutdown();
    return 0;
}
