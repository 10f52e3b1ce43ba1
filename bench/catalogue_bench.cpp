#include "app/CORVANE_Radio_a.h"
#include "platform/XmlDecoder.h"
#include "shared/BenchFeeds.h"
#include "shared/PeerReporter.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>

// The archive of 10,000 episodes: from the reply's bytes to the held list
// filled, marked and shown, beside a bare QXmlStreamReader pass of the same
// bytes, and the heap the held list takes per item.

namespace {

constexpr int kItems = 10'000;

const QByteArray& archiveFeed()
{
    // List items without their chapters: ten thousand of them stay under the decoder's cap of 8 MB.
    static const QByteArray feed = feedWithItems(kItems, 0);
    return feed;
}

void BM_ArchiveOf10000Shown(benchmark::State& state)
{
    FakePlatform fakes;
    CORVANE_Radio_a app(fakes.platform, Config{});
    const XmlDecoder decoder;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        const XmlDecodeResult decoded = decoder.decode(archiveFeed());
        app.archiveHandler(decoded.root);
        state.counters["held_bytes_per_item"] = double(mallinfo2().uordblks - before) / kItems;
        if (app.lists().archiveArray().size() != kItems || app.catalogue()->archiveList()->rows().size() != kItems)
            state.SkipWithError("the archive was not held in full");
    }
    state.counters["feed_bytes"] = double(archiveFeed().size());
}
BENCHMARK(BM_ArchiveOf10000Shown)->Unit(benchmark::kMillisecond);

void BM_BareStreamReaderPassOf10000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareStreamReaderPass(archiveFeed()));
}
BENCHMARK(BM_BareStreamReaderPassOf10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter) {
        if (const auto ratio = reporter.ratio("BM_ArchiveOf10000Shown", "BM_BareStreamReaderPassOf10000"))
            std::printf("archive of 10,000 shown / bare QXmlStreamReader pass of the same feed (CPU time): %.2f (target 1.30)\n", *ratio);
    });
}
