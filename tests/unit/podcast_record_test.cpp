/*
 * Checks the pure conversions from feed items to player records, from records to bookmark rows and
 * back. Most tests compare whole structures, so a field filled by mistake fails just like one left
 * out. Cleaning differs by direction: reading a feed or a row removes tags and turns quote
 * entities into apostrophes, while storing drops the apostrophes themselves. Chapters exist both
 * as a list and as strings joined with a tilde, and only the joined strings pass through a
 * bookmark.
 */
#include "episodes/ChapterStrings.h"
#include "episodes/RecordBuilding.h"
#include "platform/XmlNode.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

XmlNode element(const QString& name, const QString& text)
{
    XmlNode node(name);
    node.appendText(text);
    return node;
}

// Builds a parent from its children, while the overload above builds a leaf from text. A braced
// list as second argument selects this one, even when it is empty.
XmlNode element(const QString& name, std::initializer_list<XmlNode> children)
{
    XmlNode node(name);
    for (const XmlNode& child : children)
        node.appendChild(child);
    return node;
}

// The description is made from the title with a &nbsp; entity in between, so every chapter also
// tests how that entity is cleaned.
XmlNode chapter(const QString& start, const QString& formatted, const QString& title, const QString& icon)
{
    return element(u"chapter"_s, {
        element(u"start"_s, start),
        element(u"startFormatted"_s, formatted),
        element(u"title"_s, title),
        element(u"description"_s, title + u"&nbsp;desc"_s),
        element(u"image"_s, {element(u"url"_s, icon)}),
    });
}

const XmlNode channel = element(u"channel"_s, {element(u"title"_s, u"Daybreak Dispatch"_s)});

// Title, description and one chapter title carry tags or entities for the cleaning to work on. The
// numbers agree with their formatted forms: 1805 is 30 * 60 + 5, hence 30:05, and 95 is 01:35.
const XmlNode item = element(u"item"_s, {
    element(u"guid"_s, u"dbd-2024-05-06"_s),
    element(u"title"_s, u"<p>Monday&apos;s &quot;news&quot;</p>"_s),
    element(u"description"_s, u"<div>Rock &amp; roll&nbsp;today</div>"_s),
    element(u"duration"_s, u"1805"_s),
    element(u"durationFormatted"_s, u"30:05"_s),
    element(u"pubDate"_s, u"Mon, 06 May 2024 05:00:00 GMT"_s),
    element(u"pubDateFormatted"_s, u"May 6, 2024"_s),
    element(u"link"_s, u"http://127.0.0.1:8390/audio/dbd-2024-05-06.mp4"_s),
    element(u"image"_s, {element(u"url"_s, u"http://127.0.0.1:8390/img/dbd.png"_s)}),
    element(u"chapters"_s, {
        chapter(u"0"_s, u"00:00"_s, u"Intro"_s, u"http://127.0.0.1:8390/img/1.png"_s),
        chapter(u"95"_s, u"01:35"_s, u"Jo&apos;s view"_s, u"http://127.0.0.1:8390/img/2.png"_s),
        chapter(u"610"_s, u"10:10"_s, u"Weather"_s, u"http://127.0.0.1:8390/img/3.png"_s),
    }),
});

// The record both feed builders must produce from item. Tags vanish, &apos; and &quot; both become
// an apostrophe and &nbsp; a space, but &amp; stays as it is. The chapter list keeps the raw feed
// text, as in Jo&apos;s view, while the joined strings hold the cleaned Jo's view. forceDownload
// is left empty for the callers to set, as it comes from their argument and not from the feed.
PodcastRecord::Fields expectedFromItem()
{
    return {
        .myguid = u"dbd-2024-05-06"_s,
        .mytitle = u"Monday's 'news'"_s,
        .mymaintitle = u"Daybreak Dispatch"_s,
        .mydescription = u"Rock &amp; roll today"_s,
        .myduration = u"1805"_s,
        .mydurationFormatted = u"30:05"_s,
        .mypubDate = u"Mon, 06 May 2024 05:00:00 GMT"_s,
        .mypubDateFormatted = u"May 6, 2024"_s,
        .mycreationDate = u"May 6, 2024"_s,
        .mylink = u"http://127.0.0.1:8390/audio/dbd-2024-05-06.mp4"_s,
        .myimage = u"http://127.0.0.1:8390/img/dbd.png"_s,
        .mychapters = {
            {u"0"_s, u"00:00"_s, u"Intro"_s, u"Intro&nbsp;desc"_s, u"http://127.0.0.1:8390/img/1.png"_s},
            {u"95"_s, u"01:35"_s, u"Jo&apos;s view"_s, u"Jo&apos;s view&nbsp;desc"_s,
             u"http://127.0.0.1:8390/img/2.png"_s},
            {u"610"_s, u"10:10"_s, u"Weather"_s, u"Weather&nbsp;desc"_s, u"http://127.0.0.1:8390/img/3.png"_s},
        },
        .chapterStartString = u"0~95~610"_s,
        .chapterStartFormattedString = u"00:00~01:35~10:10"_s,
        .chapterTitleString = u"Intro~Jo's view~Weather"_s,
        .chapterDescriptionString = u"Intro desc~Jo's view desc~Weather desc"_s,
        .chapterIconString =
            u"http://127.0.0.1:8390/img/1.png~http://127.0.0.1:8390/img/2.png~http://127.0.0.1:8390/img/3.png"_s,
    };
}

TEST(RecordFromFeedItem, TodayItemFillsEveryField)
{
    PodcastRecord::Fields expected = expectedFromItem();
    EXPECT_EQ(recordFromTodayItem(channel, item, {}).fields(), expected);
    expected.forceDownload = u"false"_s;
    EXPECT_EQ(recordFromTodayItem(channel, item, u"false"_s).fields(), expected);
}

TEST(RecordFromFeedItem, LookupItemGivesTheSameRecordForOrdinaryText)
{
    PodcastRecord::Fields expected = expectedFromItem();
    expected.forceDownload = u"true"_s;
    EXPECT_EQ(recordFromLookupItem(channel, item, u"true"_s).fields(), expected);
}

TEST(RecordFromFeedItem, ChannelTitleIsNotCleaned)
{
    // The same markup in an item's title would be cleaned; the channel's title reaches the record
    // untouched.
    const XmlNode oddChannel = element(u"channel"_s, {element(u"title"_s, u"<p>Fire&apos;side</p>"_s)});
    EXPECT_EQ(recordFromLookupItem(oddChannel, item, {}).mymaintitle(), u"<p>Fire&apos;side</p>");
}

TEST(RecordFromFeedItem, MissingElementsReadAsEmpty)
{
    const XmlNode bare = element(u"item"_s, {element(u"guid"_s, u"g"_s)});
    // An empty node stands in for the channel, so its missing title has to read as empty too.
    const PodcastRecord record = recordFromTodayItem(XmlNode(), bare, u"false"_s);
    EXPECT_EQ(record.fields(), (PodcastRecord::Fields{.myguid = u"g"_s, .forceDownload = u"false"_s}));
    const QList<ChapterEntry> entries = chapterEntries(record);
    // Even with no chapters at all there is one entry, whose start is empty. A list that isn't
    // empty is therefore no proof that the episode has chapters.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().start, u"");
}

// Counting chapters is the callers' test; the builder takes whatever is there.
TEST(FeedChapters, TakesEveryChapterElementInOrder)
{
    const XmlNode one = element(u"item"_s, {element(u"chapters"_s, {chapter(u"7"_s, u"00:07"_s, u"Only"_s, u""_s)})});
    // The empty braces give a chapters element without children. This and an item with no such
    // element must both yield an empty list.
    const XmlNode none = element(u"item"_s, {element(u"chapters"_s, {})});
    const XmlNode absent = element(u"item"_s, {element(u"guid"_s, u"g"_s)});
    ASSERT_EQ(feedChapters(one).size(), 1);
    EXPECT_EQ(feedChapters(one).front().start, u"7");
    EXPECT_TRUE(feedChapters(none).isEmpty());
    EXPECT_TRUE(feedChapters(absent).isEmpty());
    EXPECT_EQ(feedChapters(item).size(), 3);
    EXPECT_EQ(feedChapters(item).at(2).title, u"Weather");
}

// The title and description still hold tags and entities, so the tests can tell that a row is
// cleaned when it is read and not only when it is stored.
const BookmarkRow storedRow{
    .guid = u"fir-17"_s,
    .title = u"<p>Jos&nbsp;story</p>"_s,
    .maintitle = u"Fireside"_s,
    .description = u"<div>An &quot;interview&quot;</div>"_s,
    .duration = u"2400"_s,
    .pubDate = u"Fri, 03 May 2024 18:00:00 GMT"_s,
    .pubDateFormatted = u"May 3, 2024"_s,
    .link = u"http://127.0.0.1:8390/audio/fir-17.mp4"_s,
    .durationFormatted = u"40:00"_s,
    .creationDate = u"May 3, 2024"_s,
    .chapterStartString = u"0~600"_s,
    .chapterStartFormattedString = u"00:00~10:00"_s,
    .chapterTitleString = u"Hello~Goodbye"_s,
    .chapterDescriptionString = u"First~Second"_s,
    .image = u"http://127.0.0.1:8390/img/fir.png"_s,
};

TEST(RecordFromBookmark, TakesTheRowWithoutPicturesOrCreationDate)
{
    // Fields not named here stay empty and are compared as well: the row's creation date is not
    // carried over, and the chapter list and the icon string are not filled.
    const PodcastRecord::Fields expected{
        .myguid = u"fir-17"_s,
        .mytitle = u"Jos story"_s,
        .mymaintitle = u"Fireside"_s,
        .mydescription = u"An 'interview'"_s,
        .myduration = u"2400"_s,
        .mydurationFormatted = u"40:00"_s,
        .mypubDate = u"Fri, 03 May 2024 18:00:00 GMT"_s,
        .mypubDateFormatted = u"May 3, 2024"_s,
        .mylink = u"http://127.0.0.1:8390/audio/fir-17.mp4"_s,
        .myimage = u"http://127.0.0.1:8390/img/fir.png"_s,
        .chapterStartString = u"0~600"_s,
        .chapterStartFormattedString = u"00:00~10:00"_s,
        .chapterTitleString = u"Hello~Goodbye"_s,
        .chapterDescriptionString = u"First~Second"_s,
        .forceDownload = u"false"_s,
    };
    EXPECT_EQ(recordFromBookmark(storedRow).fields(), expected);
}

TEST(RecordFromBookmark, EveryChapterEntryShowsTheProgrammeIcon)
{
    const QList<ChapterEntry> entries = chapterEntries(recordFromBookmark(storedRow));
    // Entry n takes the nth part of each joined string, so the second one is 600, 10:00, Goodbye
    // and Second. The picture address is empty because a row has none for its chapters, and the
    // programme's short icon name takes its place.
    const QList<ChapterEntry> expected = {
        {u"0"_s, u"00:00"_s, u"Hello"_s, u"First"_s, u""_s, u"fir"_s},
        {u"600"_s, u"10:00"_s, u"Goodbye"_s, u"Second"_s, u""_s, u"fir"_s},
    };
    EXPECT_EQ(entries, expected);
}

TEST(BookmarkFromRecord, StripsTheShownTextsOnly)
{
    // Nearly every field has an apostrophe, so the result shows exactly which ones are stripped:
    // the title, programme, description and the chapter titles and descriptions. The GUID, dates,
    // durations and addresses have to come through unchanged.
    const PodcastRecord record({
        .myguid = u"g'1"_s,
        .mytitle = u"Monday's news"_s,
        .mymaintitle = u"Tom's &amp; Jo's"_s,
        .mydescription = u"It's &lt;big&gt;"_s,
        .myduration = u"1'"_s,
        .mydurationFormatted = u"0'01"_s,
        .mypubDate = u"d'"_s,
        .mypubDateFormatted = u"f'"_s,
        .mycreationDate = u"c'"_s,
        .mylink = u"http://127.0.0.1/o'k.mp4"_s,
        .myimage = u"http://127.0.0.1/o'k.png"_s,
        .chapterStartString = u"0'~1"_s,
        .chapterStartFormattedString = u"0'0~1"_s,
        .chapterTitleString = u"Jo's~&quot;B&quot;"_s,
        .chapterDescriptionString = u"a&nbsp;b~c'"_s,
        .chapterIconString = u"icon.png"_s,
        .forceDownload = u"true"_s,
    });
    // Entities such as &amp; and &lt; are dropped, not decoded. The spaces around them stay, which
    // is why "Toms  Jos" has two, while &nbsp; turns into a space. The tildes survive, so the
    // chapters can still be split. The icon string and forceDownload have no place in a row.
    const BookmarkRow expected{
        .guid = u"g'1"_s,
        .title = u"Mondays news"_s,
        .maintitle = u"Toms  Jos"_s,
        .description = u"Its big"_s,
        .duration = u"1'"_s,
        .pubDate = u"d'"_s,
        .pubDateFormatted = u"f'"_s,
        .link = u"http://127.0.0.1/o'k.mp4"_s,
        .durationFormatted = u"0'01"_s,
        .creationDate = u"c'"_s,
        .chapterStartString = u"0'~1"_s,
        .chapterStartFormattedString = u"0'0~1"_s,
        .chapterTitleString = u"Jos~B"_s,
        .chapterDescriptionString = u"a b~c"_s,
        .image = u"http://127.0.0.1/o'k.png"_s,
    };
    EXPECT_EQ(bookmarkFromRecord(record), expected);
}

// Stored and played again, a title loses the apostrophes it had in the feed.
TEST(BookmarkFromRecord, ATitleTheRuleEmptiesGivesWayToTheProgrammeAndDate)
{
    struct Case
    {
        QString title, maintitle, date, guid, stored;
    };
    // A title of nothing but apostrophes or spaces counts as empty. The programme and date then
    // replace it, the programme alone without a trailing space if there is no date, and the GUID
    // if both are missing. A title with text left, such as Talk, is kept.
    const Case cases[] = {
        {u"&apos;&apos;"_s, u"Fireside"_s, u"December 18, 2026"_s, u"FIR-1"_s, u"Fireside December 18, 2026"_s},
        {u"  "_s, u"Fireside"_s, {}, u"FIR-1"_s, u"Fireside"_s},
        {u"''"_s, {}, {}, u"FIR-1"_s, u"FIR-1"_s},
        {u"Talk"_s, u"Fireside"_s, u"December 18, 2026"_s, u"FIR-1"_s, u"Talk"_s},
    };
    for (const Case& c : cases) {
        PodcastRecord::Fields fields;
        fields.mytitle = c.title;
        fields.mymaintitle = c.maintitle;
        fields.mypubDateFormatted = c.date;
        fields.myguid = c.guid;
        EXPECT_EQ(bookmarkFromRecord(PodcastRecord(fields)).title, c.stored) << qPrintable(c.title);
    }
}

TEST(BookmarkFromRecord, RoundTripDropsApostrophesFromTheTitle)
{
    // Goes from feed to record to row to record, the way an episode takes when it is downloaded
    // and later played from the list.
    const PodcastRecord fromFeed = recordFromLookupItem(channel, item, u"true"_s);
    ASSERT_EQ(fromFeed.mytitle(), u"Monday's 'news'");
    const BookmarkRow row = bookmarkFromRecord(fromFeed);
    EXPECT_FALSE(row.title.contains(u'\''));
    const PodcastRecord replayed = recordFromBookmark(row);
    EXPECT_EQ(replayed.mytitle(), u"Mondays news");
    EXPECT_EQ(replayed.mymaintitle(), u"Daybreak Dispatch");
    // Chapter titles lose their apostrophes as well: Jo's view comes back as Jos view, still in
    // its place between the tildes.
    EXPECT_EQ(replayed.chapterTitleString(), u"Intro~Jos view~Weather");
    // The icons, the creation date and the chapter list don't survive the trip, so code that
    // handles a replayed episode has to work from the joined strings.
    EXPECT_EQ(replayed.chapterIconString(), u"");
    EXPECT_EQ(replayed.mycreationDate(), u"");
    EXPECT_TRUE(replayed.mychapters().isEmpty());
}

} // namespace
