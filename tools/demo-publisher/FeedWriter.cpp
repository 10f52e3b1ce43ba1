/*
 * Builds the XML documents of the feed server in memory: a channel's feed and a fixed list of
 * announcements. writeFeed opens the outer elements and hands its writer down to writeItem, which
 * in turn uses the image and chapter helpers; each helper closes what it opened, so the caller
 * finds the writer at the depth it left. File names become absolute links by putting the
 * publisher's addresses in front. Durations and dates are written twice, once plain for programs
 * and once formatted for display.
 */
#include "FeedWriter.h"

#include "Catalogue.h"

#include <QLocale>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// Programmes go out at five in the morning, local time.
constexpr int publicationHour = 5;

// Hours appear only from 3600 seconds on: 75 gives "01:15", while 3725 gives "1:02:05". The
// minutes are taken modulo 60 because the hours are put in front separately.
QString clockText(int seconds)
{
    const QString minutesSeconds = u"%1:%2"_s.arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QString::number(seconds / 3600) + u':' + minutesSeconds : minutesSeconds;
}

// RFC 822 with the local offset, in English whatever the machine's locale.
QString rfc822(QDate date)
{
    // The offset is asked for this very date and hour, so a feed that spans a clock change carries
    // the right offset on each item.
    const QDateTime published(date, QTime(publicationHour, 0));
    const int offset = published.offsetFromUtc() / 60;
    // The sign is written on its own and the digits come from the absolute value. An offset of
    // 19800 seconds is 330 minutes and gives "+0530"; -210 minutes gives "-0330".
    const QString zone = u"%1%2%3"_s.arg(QLatin1Char(offset < 0 ? '-' : '+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return QLocale::c().toString(published, u"ddd, dd MMM yyyy hh:mm:ss "_s) + zone;
}

void writeImage(QXmlStreamWriter& xml, const QString& url)
{
    xml.writeStartElement(u"image"_s);
    xml.writeTextElement(u"url"_s, url);
    xml.writeEndElement();
}

void writeChapter(QXmlStreamWriter& xml, const ManifestChapter& chapter, const QString& imageBase)
{
    xml.writeStartElement(u"chapter"_s);
    xml.writeTextElement(u"start"_s, QString::number(chapter.startSeconds));
    xml.writeTextElement(u"startFormatted"_s, clockText(chapter.startSeconds));
    xml.writeTextElement(u"title"_s, chapter.title);
    xml.writeTextElement(u"description"_s, chapter.description);
    writeImage(xml, imageBase + chapter.image);
    xml.writeEndElement();
}

// NoElement leaves the chapters element out altogether, while a shape that is neither One nor Full
// still writes it, but empty. A reader of the feed can thus meet a missing, an empty, a single or
// a full list.
void writeChapters(QXmlStreamWriter& xml, const FeedItem& item, const QString& imageBase)
{
    if (item.chapters == ChapterShape::NoElement)
        return;
    xml.writeStartElement(u"chapters"_s);
    if (item.chapters == ChapterShape::One) {
        // A single chapter that spans the whole episode.
        ManifestChapter whole = item.episode.chapters.value(0);
        whole.startSeconds = 0;
        writeChapter(xml, whole, imageBase);
    } else if (item.chapters == ChapterShape::Full) {
        for (const ManifestChapter& chapter : item.episode.chapters)
            writeChapter(xml, chapter, imageBase);
    }
    xml.writeEndElement();
}

void writeItem(QXmlStreamWriter& xml, const FeedItem& item, const PublisherAddresses& addresses)
{
    const QString imageBase = addresses.feedBase + u"/images/"_s;
    // Audio of member-only items is linked to the member server. Images stay on the feed server
    // for every item, since the member server's routes have none.
    const QString audioBase = (item.memberOnly ? addresses.memberBase : addresses.feedBase) + u"/audio/"_s;
    xml.writeStartElement(u"item"_s);
    xml.writeStartElement(u"guid"_s);
    xml.writeAttribute(u"isPermaLink"_s, u"false"_s);
    xml.writeCharacters(item.guid);
    xml.writeEndElement();
    xml.writeTextElement(u"title"_s, item.title);
    // Descriptions carry markup, as feeds do: inside CDATA it arrives as written.
    xml.writeStartElement(u"description"_s);
    // The writer splits a CDATA end sequence found in the text over two sections, so a description
    // cannot close the section early.
    xml.writeCDATA(item.episode.description);
    xml.writeEndElement();
    xml.writeTextElement(u"duration"_s, QString::number(item.episode.durationSeconds));
    xml.writeTextElement(u"durationFormatted"_s, clockText(item.episode.durationSeconds));
    xml.writeTextElement(u"pubDate"_s, rfc822(item.date));
    xml.writeTextElement(u"pubDateFormatted"_s, QLocale::c().toString(item.date, u"dddd, MMMM d, yyyy"_s));
    xml.writeTextElement(u"link"_s, audioBase + item.episode.audio);
    writeImage(xml, imageBase + item.episode.image);
    writeChapters(xml, item, imageBase);
    xml.writeEndElement();
}

} // namespace

QByteArray writeFeed(const FeedChannel& channel, const PublisherAddresses& addresses)
{
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"rss"_s);
    xml.writeAttribute(u"version"_s, u"2.0"_s);
    xml.writeStartElement(u"channel"_s);
    xml.writeTextElement(u"title"_s, channel.title);
    xml.writeTextElement(u"link"_s, addresses.feedBase);
    xml.writeTextElement(u"description"_s, u"Radio programmes of the CORVANE demo publisher."_s);
    xml.writeTextElement(u"language"_s, u"en"_s);
    for (const FeedItem& item : channel.items)
        writeItem(xml, item, addresses);
    // Also closes the elements still open, here channel and rss, so they need no end calls of
    // their own.
    xml.writeEndDocument();
    return document;
}

QByteArray writeAnnouncements(const PublisherAddresses& addresses)
{
    struct Announcement
    {
        QString message;
        QString spantype;
        QString url;
    };
    const Announcement announcements[] = {
        { u"Welcome to CORVANE Radio: the <b>Daybreak Dispatch</b> is new every morning."_s, u"full"_s, QString() },
        { u"This week on Fireside: a mapmaker on drawing a city that never sits still."_s, u"scroll"_s,
          addresses.feedBase + u"/"_s },
        { u"Download episodes to listen offline."_s, u"pre"_s, QString() },
    };
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"items"_s);
    for (const Announcement& announcement : announcements) {
        xml.writeStartElement(u"item"_s);
        // The markup in a message is escaped here, unlike the CDATA of the feed descriptions; a
        // parser hands it back as the text written above.
        xml.writeTextElement(u"message"_s, announcement.message);
        xml.writeTextElement(u"spantype"_s, announcement.spantype);
        // An announcement without a link still gets its url element, just empty, so all items have
        // the same three children.
        xml.writeTextElement(u"url"_s, announcement.url);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return document;
}
