#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "shared/PeerReporter.h"
#include "support/DemoPublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

// Time from PLAY to the first sound for each layout a podcast host serves, at
// 46 kB/s from the demo publisher, beside the same file with its index in
// front and beside mpv on the same file and server. The source's figure is
// the wall time until its first frames can be read; mpv's is its whole run
// to 0.1 s of sound on the null output, less that 0.1 s (its start-up counts).

namespace {

constexpr qint64 kRate = 46'000;
constexpr double kSeconds = 120.0;

struct Layout
{
    const char* name;
    TestClip clip;
};

const std::array<Layout, 5> kLayouts{{
    {"indexInFront", TestClip{.seconds = kSeconds}},
    {"indexAtTheEnd", TestClip{.seconds = kSeconds, .indexAtFront = false}},
    {"fragmented", TestClip{.seconds = kSeconds, .fragmented = true}},
    {"bigPictureInTheIndex", TestClip{.seconds = kSeconds, .coverBytes = 4'000'000}},
    {"lengthZeroInTheHeaders", TestClip{.seconds = kSeconds, .zeroLength = true}},
}};

DemoPublisher& publisher()
{
    static DemoPublisher running;
    return running;
}

QUrl addressOf(const Layout& layout)
{
    return QUrl(publisher().feedBase() + QStringLiteral("/fault/rate:%1/audio/").arg(kRate) + DemoPublisher::clip(layout.clip));
}

void BM_SourceFirstSound(benchmark::State& state)
{
    const Layout& layout = kLayouts.at(std::size_t(state.range(0)));
    state.SetLabel(layout.name);
    if (!publisher().isRunning() || DemoPublisher::clip(layout.clip).isEmpty()) {
        state.SkipWithError("no demo publisher or clip");
        return;
    }
    VirtualClock clock;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory factory(downloader, clock, cache.path(), cache.path());
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<AudioSource> source = factory.open(addressOf(layout), {});
        while (source->read(Frames(), out).frames == 0 && source->loadState() == AudioLoadState::Loading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_SourceFirstSound)->DenseRange(0, int(kLayouts.size()) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MpvFirstSound(benchmark::State& state)
{
    const Layout& layout = kLayouts.at(std::size_t(state.range(0)));
    state.SetLabel(layout.name);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess mpv;
        mpv.start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--no-video"), QStringLiteral("--ao=null"),
                                          QStringLiteral("--end=0.1"), QStringLiteral("--really-quiet"), addressOf(layout).toString()});
        if (!mpv.waitForFinished(120'000) || mpv.exitCode() != 0) {
            state.SkipWithError("mpv did not play the file");
            return;
        }
        state.SetIterationTime(std::max(0.0, double(timer.nsecsElapsed()) / 1e9 - 0.1));
    }
}
BENCHMARK(BM_MpvFirstSound)->DenseRange(0, int(kLayouts.size()) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter&, BenchTargets&) {});
}
