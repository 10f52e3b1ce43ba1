#include "platform/XmlDecoder.h"
#include "shared/BenchFeeds.h"
#include "shared/PeerReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <malloc.h>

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

// Documents at the byte cap: the feeds' smallest element (`<url>x</url>`)
// as many times as fit, which is what the element cap is sized for, and
// items of a guid and a title, the shortest a list can use.
QByteArray atTheByteCap(bool items)
{
    const XmlLimits limits;
    QByteArray document = items ? "<rss><channel><title>Archive</title>" : "<r>";
    const QByteArray end = items ? "</channel></rss>" : "</r>";
    for (int i = 0;; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray next = items ? "<item><guid>A" + n + "</guid><title>T" + n + "</title></item>\n"
                                      : QByteArray("<url>x</url>");
        if (document.size() + next.size() + end.size() > limits.maxBytes)
            break;
        document += next;
    }
    return document + end;
}

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak resident memory during `work` above what was resident before it, in MiB.
double peakRiseMiB(const std::function<void()>& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) // resets the peak to the present
        return -1;
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    work();
    return double(statusKiB("VmHWM:") - before) / 1024;
}

void decodeAtTheByteCap(benchmark::State& state, bool items)
{
    const QByteArray document = atTheByteCap(items);
    const XmlDecoder decoder;
    for (auto _ : state) {
        XmlDecodeResult result = decoder.decode(document);
        if (!result.ok()) {
            state.SkipWithError("the document did not decode");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    // Outside the timed loop, in one decode: what the tree holds, and the peak on the way.
    malloc_trim(0);
    const std::size_t heapBefore = mallinfo2().uordblks;
    XmlDecodeResult held;
    state.counters["peak_rise_MiB"] = peakRiseMiB([&] { held = decoder.decode(document); });
    state.counters["held_MiB"] = double(mallinfo2().uordblks - heapBefore) / (1024 * 1024);
    state.counters["elements"] = double(items ? 3 * held.root.child(u"channel").children(u"item").size() + 3
                                              : held.root.children(u"url").size() + 1);
    state.counters["feed_bytes"] = double(document.size());
}

void BM_DecodeSmallestElementsAtTheByteCap(benchmark::State& state) { decodeAtTheByteCap(state, false); }
BENCHMARK(BM_DecodeSmallestElementsAtTheByteCap)->Unit(benchmark::kMillisecond);

void BM_DecodeShortItemsAtTheByteCap(benchmark::State& state) { decodeAtTheByteCap(state, true); }
BENCHMARK(BM_DecodeShortItemsAtTheByteCap)->Unit(benchmark::kMillisecond);

// The peer: the bare pass over the same bytes.
void BM_BareStreamReaderPassAtTheByteCap(benchmark::State& state)
{
    const QByteArray document = atTheByteCap(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareStreamReaderPass(document));
}
BENCHMARK(BM_BareStreamReaderPassAtTheByteCap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter, BenchTargets&) {
        if (const auto ratio = reporter.ratio("BM_DecodeFeedWith50Items", "BM_BareStreamReaderPass"))
            std::printf("decoder / bare QXmlStreamReader pass of the same feed (CPU time): %.2f\n", *ratio);
        if (const auto ratio = reporter.ratio("BM_DecodeSmallestElementsAtTheByteCap", "BM_BareStreamReaderPassAtTheByteCap"))
            std::printf("decoder / bare pass at the caps, the smallest elements (CPU time): %.2f\n", *ratio);
    });
}
