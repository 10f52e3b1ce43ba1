/*
 * Translates between three shapes of an episode: feed XML, the PodcastRecord that the app plays,
 * and the BookmarkRow that is stored. Both kinds of feed item run through one shared builder,
 * which reads the fields, cleans title and description, and derives the chapter strings from the
 * chapter list. A stored row takes a separate way back that needs no XML. Texts are stripped on
 * the way into a row and cleaned again on the way out, so the two directions are not exact
 * inverses.
 */
#include "episodes/RecordBuilding.h"

#include "episodes/ChapterStrings.h"
#include "episodes/TextRules.h"
#include "platform/XmlNode.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString textOf(const XmlNode& parent, QStringView name)
{
    return parent.child(name).text();
}

// The today and lookup records differ just in how their chapter strings are built, so the caller
// passes that step in as a function pointer. Channel supplies the programme name, item the rest.
PodcastRecord recordFromItem(const XmlNode& channel, const XmlNode& item, const QString& forceDownload,
                             ChapterStrings (*chapterStrings)(const QList<FeedChapter>&))
{
    QList<FeedChapter> chapters = feedChapters(item);
    // Has to run before the record is built: the strings are derived from the list, and the list
    // is moved into the record below.
    ChapterStrings strings = chapterStrings(chapters);
    return PodcastRecord({
        .myguid = textOf(item, u"guid"),
        .mytitle = restore_forbidden2(textOf(item, u"title")),
        .mymaintitle = textOf(channel, u"title"),
        .mydescription = restore_forbidden2(textOf(item, u"description")),
        .myduration = textOf(item, u"duration"),
        .mydurationFormatted = textOf(item, u"durationFormatted"),
        .mypubDate = textOf(item, u"pubDate"),
        .mypubDateFormatted = textOf(item, u"pubDateFormatted"),
        .mycreationDate = textOf(item, u"pubDateFormatted"),
        .mylink = textOf(item, u"link"),
        .myimage = textOf(item.child(u"image"), u"url"),
        .mychapters = std::move(chapters),
        .chapterStartString = std::move(strings.chapterStartString),
        .chapterStartFormattedString = std::move(strings.chapterStartFormattedString),
        .chapterTitleString = std::move(strings.chapterTitleString),
        .chapterDescriptionString = std::move(strings.chapterDescriptionString),
        .chapterIconString = std::move(strings.chapterIconString),
        .forceDownload = forceDownload,
    });
}

} // namespace

QList<FeedChapter> feedChapters(const XmlNode& item)
{
    QList<FeedChapter> chapters;
    for (const XmlNode& chapter : item.child(u"chapters").children(u"chapter")) {
        chapters.append({
            .start = textOf(chapter, u"start"),
            .startFormatted = textOf(chapter, u"startFormatted"),
            .title = textOf(chapter, u"title"),
            .description = textOf(chapter, u"description"),
            .imageUrl = textOf(chapter.child(u"image"), u"url"),
        });
    }
    return chapters;
}

PodcastRecord recordFromTodayItem(const XmlNode& channel, const XmlNode& item, const QString& forceDownload)
{
    return recordFromItem(channel, item, forceDownload, todayChapterStrings);
}

PodcastRecord recordFromLookupItem(const XmlNode& channel, const XmlNode& item, const QString& forceDownload)
{
    return recordFromItem(channel, item, forceDownload, lookupChapterStrings);
}

// Rows from bookmarkFromRecord have lost their entities and apostrophes, but replace_forbidden
// leaves bare tags alone; restore_forbidden2 takes those out here. Chapter strings are handed over
// exactly as stored.
PodcastRecord recordFromBookmark(const BookmarkRow& row)
{
    return PodcastRecord({
        .myguid = row.guid,
        .mytitle = restore_forbidden2(row.title),
        .mymaintitle = row.maintitle,
        .mydescription = restore_forbidden2(row.description),
        .myduration = row.duration,
        .mydurationFormatted = row.durationFormatted,
        .mypubDate = row.pubDate,
        .mypubDateFormatted = row.pubDateFormatted,
        .mylink = row.link,
        .myimage = row.image,
        .chapterStartString = row.chapterStartString,
        .chapterStartFormattedString = row.chapterStartFormattedString,
        .chapterTitleString = row.chapterTitleString,
        .chapterDescriptionString = row.chapterDescriptionString,
        .chapterIconString = {},
        .forceDownload = u"false"_s,
    });
}

namespace {

// A bookmark without a title is deleted at the next read and its file left
// unlisted: a title the text rule empties gives way to the programme and date.
QString storedTitle(const PodcastRecord& record)
{
    // The emptiness test trims but the returned title does not. A title of "&nbsp;" becomes one
    // space, counts as empty and falls through to the programme name.
    const QString title = replace_forbidden(record.mytitle());
    if (!title.trimmed().isEmpty())
        return title;
    // With programme "Nature's Hour" and date "3 May" this gives "Natures Hour 3 May". When both
    // are empty, trimming removes the joining space, so the test below sees an empty string and
    // the GUID serves as title.
    const QString programme = QString(replace_forbidden(record.mymaintitle()) + u' ' + record.mypubDateFormatted()).trimmed();
    return programme.isEmpty() ? record.myguid() : programme;
}

} // namespace

// Title and main title pass through the same rule, so a stored title can be the fallback from
// storedTitle and not the record's own. Feed chapters and chapter icons are not written to the
// row; the chapter list survives as the four strings.
BookmarkRow bookmarkFromRecord(const PodcastRecord& record)
{
    return {
        .guid = record.myguid(),
        .title = storedTitle(record),
        .maintitle = replace_forbidden(record.mymaintitle()),
        .description = replace_forbidden(record.mydescription()),
        .duration = record.myduration(),
        .pubDate = record.mypubDate(),
        .pubDateFormatted = record.mypubDateFormatted(),
        .link = record.mylink(),
        .durationFormatted = record.mydurationFormatted(),
        .creationDate = record.mycreationDate(),
        .chapterStartString = record.chapterStartString(),
        .chapterStartFormattedString = record.chapterStartFormattedString(),
        .chapterTitleString = replace_forbidden(record.chapterTitleString()),
        .chapterDescriptionString = replace_forbidden(record.chapterDescriptionString()),
        .image = record.myimage(),
    };
}
