#include "platform/XmlDecoder.h"
#include "shared/PeerReporter.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A list feed as the feed server sends it: items with the publisher's own
// elements, descriptions with entities and markup, and a chapter list each.
QByteArray feedWithItems(int items)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                      "<title>Daybreak Dispatch</title>\n";
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        feed += "<item><guid>episode-2025-" + n + "</guid><title>Morning edition &#8211; part " + n
              + "</title><description>&lt;p&gt;Today&#8217;s programme: news, weather &amp; the markets, "
                "with interviews from three cities.&lt;/p&gt;</description>"
                "<duration>1830</duration><durationFormatted>30:30</durationFormatted>"
                "<pubDate>Tue, 23 Dec 2025 06:00:00 GMT</pubDate><pubDateFormatted>23 December 2025</pubDateFormatted>"
                "<link>http://127.0.0.1:8390/audio/episode-2025-" + n + ".mp4</link>"
                "<image><url>http://127.0.0.1:8390/images/" + n + ".jpg</url></image><chapters>";
        for (int c = 0; c < 8; ++c) {
            const QByteArray start = QByteArray::number(c * 225);
            feed += "<chapter><start>" + start + "</start><startFormatted>" + QByteArray::number(c * 3) + ":45"
                  + "</startFormatted><title>Chapter " + QByteArray::number(c + 1) + "</title>"
                  + "<description><![CDATA[The <b>story</b> so far]]></description>"
                  + "<image><url>http://127.0.0.1:8390/images/" + n + "-" + start + ".jpg</url></image></chapter>";
        }
        feed += "</chapters></item>\n";
    }
    return feed + "</channel></rss>\n";
}

void BM_DecodeFeedWith50Items(benchmark::State& state)
{
    const QByteArray feed = feedWithItems(50);
    const XmlDecoder decoder;
    for (auto _ : state) {
        XmlDecodeResult result = decoder.decode(feed);
        benchmark::DoNotOptimize(result);
        if (!result.ok())
            state.SkipWithError("the feed did not decode");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * feed.size());
    state.counters["feed_bytes"] = double(feed.size());
}
BENCHMARK(BM_DecodeFeedWith50Items);

// The peer: one bare QXmlStreamReader pass over the same feed, touching every text.
void BM_BareStreamReaderPass(benchmark::State& state)
{
    const QByteArray feed = feedWithItems(50);
    for (auto _ : state) {
        QXmlStreamReader reader(feed);
        qsizetype characters = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        }
        benchmark::DoNotOptimize(characters);
        if (reader.hasError())
            state.SkipWithError("the feed did not read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * feed.size());
}
BENCHMARK(BM_BareStreamReaderPass);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.ratio("BM_DecodeFeedWith50Items", "BM_BareStreamReaderPass"))
        std::printf("decoder / bare QXmlStreamReader pass of the same feed (CPU time): %.2f\n", *ratio);
    benchmark::Shutdown();
    return 0;
}
