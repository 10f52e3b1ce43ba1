#include "support/LoopbackServer.h"
#include "platform/qt/QtDownloader.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>

namespace {

constexpr size_t bodyBytes = 300ull * 1024 * 1024;

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

// One 300 MB episode from loopback into a file: the body must stream to disk,
// so the process's peak memory stays near the read buffer, not the body size.
void BM_Download300MB(benchmark::State& state)
{
    const std::string block(1024 * 1024, 'x');
    const LoopbackServer server([&](httplib::Server& http) {
        http.Get("/episode.mp4", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bodyBytes, "audio/mp4", [&](size_t offset, size_t, httplib::DataSink& sink) {
                return sink.write(block.data(), std::min(block.size(), bodyBytes - offset));
            });
        });
    });
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("episode.mp4"));
    QtDownloader downloader;
    for (auto _ : state) {
        QEventLoop loop;
        bool completed = false;
        downloader.start(
            server.url(QStringLiteral("/episode.mp4")), finalPath, {},
            [&] {
                completed = true;
                loop.quit();
            },
            [&](const DownloadFailure&) { loop.quit(); });
        loop.exec();
        if (!completed || QFileInfo(finalPath).size() != qint64(bodyBytes))
            state.SkipWithError("the download did not complete");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bodyBytes));
    state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(BM_Download300MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
