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
// bytes; then each stage alone, and the heap the held list takes per item.

namespace {

constexpr int kItems = 10'000;

const QByteArray& archiveFeed()
{
    // List items without their chapters: ten thousand of them stay under the decoder's cap of 8 MB.
    static const QByteArray feed = feedWithItems(kItems, 0);
    return feed;
}

// An application with nothing held: a list is fetched only when it is empty.
class App
{
public:
    App() : m_app(m_fakes.platform, Config{}) {}
    CORVANE_Radio_a* operator->() { return &m_app; }
    void empty() { m_app.archiveHandler(XmlNode()); }
    [[nodiscard]] bool holdsAll() { return m_app.lists().items(HeldList::archive).size() == kItems
                                           && m_app.catalogue()->archiveList()->model()->rowCount() == kItems; }

private:
    FakePlatform m_fakes;
    CORVANE_Radio_a m_app;
};

// What holding the archive costs once its reply is gone: the tree of the
// items kept whole, the held list and the rows.
double heldBytesPerItem()
{
    App app;
    const std::size_t before = mallinfo2().uordblks;
    app->archiveHandler(XmlDecoder().decode(archiveFeed()).root);
    return double(mallinfo2().uordblks - before) / kItems;
}

void BM_ArchiveOf10000Shown(benchmark::State& state)
{
    App app;
    const XmlDecoder decoder;
    for (auto _ : state) {
        state.PauseTiming();
        app.empty();
        state.ResumeTiming();
        app->archiveHandler(decoder.decode(archiveFeed()).root);
    }
    if (!app.holdsAll())
        state.SkipWithError("the archive was not held in full");
    state.counters["held_bytes_per_item"] = heldBytesPerItem();
    state.counters["feed_bytes"] = double(archiveFeed().size());
}
BENCHMARK(BM_ArchiveOf10000Shown)->Unit(benchmark::kMillisecond);

void BM_BareStreamReaderPassOf10000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareStreamReaderPass(archiveFeed()));
}
BENCHMARK(BM_BareStreamReaderPassOf10000)->Unit(benchmark::kMillisecond);

// The stages. Decoding alone:
void BM_DecodeOf10000(benchmark::State& state)
{
    const XmlDecoder decoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.decode(archiveFeed()));
}
BENCHMARK(BM_DecodeOf10000)->Unit(benchmark::kMillisecond);

// The reply handler alone: the list filled, marked and its model reset.
void BM_HandlerOf10000(benchmark::State& state)
{
    App app;
    const XmlNode root = XmlDecoder().decode(archiveFeed()).root;
    for (auto _ : state) {
        state.PauseTiming();
        app.empty();
        state.ResumeTiming();
        app->archiveHandler(root);
    }
    if (!app.holdsAll())
        state.SkipWithError("the archive was not held in full");
}
BENCHMARK(BM_HandlerOf10000)->Unit(benchmark::kMillisecond);

// A later visit: the marks worked out again in one pass and the rows that changed told.
void BM_ArchiveShownAgain(benchmark::State& state)
{
    App app;
    app->archiveHandler(XmlDecoder().decode(archiveFeed()).root);
    for (auto _ : state)
        app->loadArchive();
    if (!app.holdsAll() || app->state().isBusy)
        state.SkipWithError("the held archive was not shown");
}
BENCHMARK(BM_ArchiveShownAgain)->Unit(benchmark::kMillisecond);

// What a view pays to read every role of every row once, as if scrolled from top to bottom.
void BM_EveryRowRead(benchmark::State& state)
{
    App app;
    app->archiveHandler(XmlDecoder().decode(archiveFeed()).root);
    const RowModel& model = *app->catalogue()->archiveList()->model();
    const QList<int> roles = model.roleNames().keys();
    for (auto _ : state) {
        for (int row = 0; row < model.rowCount(); ++row) {
            for (const int role : roles)
                benchmark::DoNotOptimize(model.data(model.index(row), role));
        }
    }
}
BENCHMARK(BM_EveryRowRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter, BenchTargets& targets) {
        if (const auto ratio = reporter.ratio("BM_ArchiveOf10000Shown", "BM_BareStreamReaderPassOf10000"))
            targets.atMost("archive of 10,000 shown / bare QXmlStreamReader pass (CPU time)", *ratio, 1.3);
        if (const auto ratio = reporter.ratio("BM_DecodeOf10000", "BM_BareStreamReaderPassOf10000"))
            std::printf("decoder alone / bare QXmlStreamReader pass (CPU time): %.2f\n", *ratio);
    });
}
