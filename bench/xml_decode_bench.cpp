/*
 * Measures how much the app's XML decoder costs over a plain QXmlStreamReader pass. Both
 * benchmarks build the same 50-item feed before their timed loops, and the ratio of their CPU
 * times is printed once both have run.
 */
#include "platform/XmlDecoder.h"
#include "shared/BenchFeeds.h"
#include "shared/PeerReporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_DecodeFeedWith50Items(benchmark::State& state)
{
    const QByteArray feed = feedWithItems(50);
    const XmlDecoder decoder;
    for (auto _ : state) {
        XmlDecodeResult result = decoder.decode(feed);
        // Keeps the compiler from dropping a decode whose result is otherwise barely used.
        benchmark::DoNotOptimize(result);
        if (!result.ok())
            state.SkipWithError("the feed did not decode");
    }
    // Lets the library print throughput in bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * feed.size());
    state.counters["feed_bytes"] = double(feed.size());
}
BENCHMARK(BM_DecodeFeedWith50Items);

// The peer: one bare QXmlStreamReader pass over the same feed, touching every text.
void BM_BareStreamReaderPass(benchmark::State& state)
{
    const QByteArray feed = feedWithItems(50);
    for (auto _ : state) {
        const qsizetype characters = bareStreamReaderPass(feed);
        benchmark::DoNotOptimize(characters);
        if (characters < 0)
            state.SkipWithError("the feed did not read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * feed.size());
}
BENCHMARK(BM_BareStreamReaderPass);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter) {
        // The names must match the registered functions exactly. If a filter leaves either one
        // out, the ratio is empty and nothing is printed.
        if (const auto ratio = reporter.ratio("BM_DecodeFeedWith50Items", "BM_BareStreamReaderPass"))
            std::printf("decoder / bare QXmlStreamReader pass of the same feed (CPU time): %.2f\n", *ratio);
    });
}
