/*
 * Builds a synthetic RSS feed in memory and measures the least work a parser can do on it. The
 * feed depends only on the two counts, so separate benchmarks that pass the same counts parse
 * identical bytes.
 */
#include "shared/BenchFeeds.h"

#include <QStringBuilder>
#include <QXmlStreamReader>

QByteArray feedWithItems(int items, int chaptersPerItem)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                      "<title>Daybreak Dispatch</title>\n";
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The description's markup is escaped, so a parser hands it over as text holding tags, not
        // as child elements. The chapter descriptions below reach the same result through CDATA.
        feed += "<item><guid>episode-2025-" + n + "</guid><title>Morning edition &#8211; part " + n
              + "</title><description>&lt;p&gt;Today&#8217;s programme: news, weather &amp; the markets, "
                "with interviews from three cities.&lt;/p&gt;</description>"
                "<duration>1830</duration><durationFormatted>30:30</durationFormatted>"
                "<pubDate>Tue, 23 Dec 2025 06:00:00 GMT</pubDate><pubDateFormatted>23 December 2025</pubDateFormatted>"
                "<link>http://127.0.0.1:8390/audio/episode-2025-" + n + ".mp4</link>"
                "<image><url>http://127.0.0.1:8390/images/" + n + ".jpg</url></image><chapters>";
        for (int c = 0; c < chaptersPerItem; ++c) {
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

qsizetype bareStreamReaderPass(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    qsizetype characters = 0;
    // atEnd() also turns true on a parse error, so malformed input ends the loop and is told apart
    // only by hasError() below.
    while (!reader.atEnd()) {
        // CDATA and the whitespace between elements arrive as Characters too, and both are
        // counted.
        if (reader.readNext() == QXmlStreamReader::Characters)
            characters += reader.text().size();
    }
    return reader.hasError() ? -1 : characters;
}
