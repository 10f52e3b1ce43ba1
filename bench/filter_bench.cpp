#include "app/CORVANE_Radio_a.h"
#include "platform/XmlDecoder.h"
#include "shared/BenchFeeds.h"
#include "shared/PeerReporter.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

// The filter over the archive of 10,000 episodes: from a key typed (the
// filter's new text) to the first screenful of rows ready, beside a bare
// pass of QString::contains for the same words over the same titles and
// descriptions.

namespace {

constexpr int kItems = 10'000;
// The rows a view reads for its first screen.
constexpr int kScreenRows = 12;
// Typed one key at a time, then taken back to nothing.
const QString kTyped = QStringLiteral("markets part 42");

QStringList keys()
{
    QStringList typed;
    for (qsizetype i = 1; i <= kTyped.size(); ++i)
        typed << kTyped.left(i);
    for (qsizetype i = kTyped.size() - 1; i >= 0; --i)
        typed << kTyped.left(i);
    return typed;
}

class Archive
{
public:
    Archive() : m_app(m_fakes.platform, Config{})
    {
        // List items without their chapters: ten thousand of them stay under the decoder's cap of 8 MB.
        m_app.archiveHandler(XmlDecoder().decode(feedWithItems(kItems, 0)).root);
    }
    CORVANE_Radio_a* operator->() { return &m_app; }
    [[nodiscard]] ListControl& list() { return *m_app.catalogue()->archiveList(); }
    [[nodiscard]] bool holdsAll() { return list().model()->totalCount() == kItems; }

    // What the view reads once the rows are told: every role of its first screen.
    void readScreen()
    {
        const RowModel& model = *list().model();
        const QList<int> roles = model.roleNames().keys();
        for (int row = 0; row < std::min(kScreenRows, model.rowCount()); ++row) {
            for (const int role : roles)
                benchmark::DoNotOptimize(model.data(model.index(row), role));
        }
    }

private:
    FakePlatform m_fakes;
    CORVANE_Radio_a m_app;
};

// The peer: each item's title and description, searched for every word as typed.
struct BareTexts
{
    explicit BareTexts(Archive& archive)
    {
        for (const CatalogueItem& entry : archive->lists().items(HeldList::archive)) {
            titles << entry.item.child(u"title").text();
            descriptions << entry.item.child(u"description").text();
        }
    }
    [[nodiscard]] int kept(const QStringList& words) const
    {
        int kept = 0;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            bool all = true;
            for (const QString& word : words) {
                if (!titles.at(i).contains(word, Qt::CaseInsensitive) && !descriptions.at(i).contains(word, Qt::CaseInsensitive)) {
                    all = false;
                    break;
                }
            }
            kept += all;
        }
        return kept;
    }
    QStringList titles;
    QStringList descriptions;
};

void BM_FilterKeyOf10000(benchmark::State& state)
{
    Archive archive;
    const QStringList typed = keys();
    archive.list().setFilter(QStringLiteral("m")); // the texts folded, as after the first key
    qsizetype key = 0;
    for (auto _ : state) {
        archive.list().setFilter(typed.at(key));
        archive.readScreen();
        key = (key + 1) % typed.size();
    }
    archive.list().setFilter(kTyped);
    if (!archive.holdsAll() || archive.list().model()->rowCount() != BareTexts(archive).kept(kTyped.split(u' ')))
        state.SkipWithError("the filter kept other rows than the bare pass");
}
BENCHMARK(BM_FilterKeyOf10000)->Unit(benchmark::kMicrosecond);

void BM_BareContainsKeyOf10000(benchmark::State& state)
{
    Archive archive;
    const BareTexts texts(archive);
    QList<QStringList> words;
    for (const QString& typed : keys())
        words << typed.split(u' ', Qt::SkipEmptyParts);
    qsizetype key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.kept(words.at(key)));
        key = (key + 1) % words.size();
    }
}
BENCHMARK(BM_BareContainsKeyOf10000)->Unit(benchmark::kMicrosecond);

// The first key over rows just shown: their texts are folded then, once.
void BM_FirstKeyOf10000(benchmark::State& state)
{
    Archive archive;
    for (auto _ : state) {
        state.PauseTiming();
        archive.list().setFilter({});
        archive->loadArchive();
        state.ResumeTiming();
        archive.list().setFilter(QStringLiteral("m"));
        archive.readScreen();
    }
    if (archive.list().model()->rowCount() != kItems)
        state.SkipWithError("the filter kept the wrong rows");
}
BENCHMARK(BM_FirstKeyOf10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter, BenchTargets& targets) {
        if (const auto ratio = reporter.ratio("BM_FilterKeyOf10000", "BM_BareContainsKeyOf10000"))
            targets.atMost("filter key over 10,000 / bare QString::contains pass of the same words (CPU time)", *ratio, 2.0);
        for (const char* name : {"BM_FilterKeyOf10000", "BM_FirstKeyOf10000"}) {
            if (const auto ms = reporter.cpuMs(name))
                targets.atMost(std::string(name) + ": a key", *ms, 16.0, " ms");
        }
    });
}
