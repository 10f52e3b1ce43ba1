/*
 * Builds an RSS document by joining strings, one item element per spec in list order, and returns
 * it as UTF-8 bytes. Its dates, formatted duration and image address are fixed, so two specs
 * differ just in the fields they set.
 */
#include "support/FeedXml.h"

#include <QList>

QByteArray feedXml(const QString& channelTitle, const QList<FeedItemSpec>& items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>")
                  + channelTitle + QStringLiteral("</title>");
    for (const FeedItemSpec& item : items) {
        // Titles and descriptions carry markup as the publisher sends it: escaped once more inside XML.
        const auto text = [](const QString& raw) { return raw.toHtmlEscaped(); };
        // The guid and duration, like the channel title, go in as they are, so they must already
        // be valid XML text. An escaped title's "&apos;" becomes "&amp;apos;", which a parser
        // turns back into "&apos;".
        xml += QStringLiteral("<item><guid>") + item.guid + QStringLiteral("</guid><title>") + text(item.title)
               + QStringLiteral("</title><description>") + text(item.description)
               + QStringLiteral("</description><duration>") + item.duration + QStringLiteral("</duration><durationFormatted>10:00</durationFormatted>"
                                "<pubDate>Wed, 23 Dec 2026 06:00:00 GMT</pubDate><pubDateFormatted>December 23, 2026</pubDateFormatted><link>")
               + text(item.link) + QStringLiteral("</link><image><url>http://127.0.0.1:8390/images/dbd.png</url></image>");
        // Zero still writes an empty chapters element; a negative count leaves the element out.
        if (item.chapters >= 0) {
            xml += QStringLiteral("<chapters>");
            // Chapters start two minutes apart: i = 2 gives start 240, "04:00" and "Part 3".
            for (int i = 0; i < item.chapters; ++i)
                xml += QStringLiteral("<chapter><start>%1</start><startFormatted>%2:00</startFormatted><title>Part %3</title>"
                                      "<description>About part %3</description><image><url>http://127.0.0.1:8390/images/c%3.png</url></image></chapter>")
                           .arg(i * 120)
                           .arg(i * 2, 2, 10, QLatin1Char('0'))
                           .arg(i + 1);
            xml += QStringLiteral("</chapters>");
        }
        xml += QStringLiteral("</item>");
    }
    xml += QStringLiteral("</channel></rss>");
    return xml.toUtf8();
}
