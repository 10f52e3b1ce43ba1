/*
 * Checks how a list of chapters is joined into tilde-separated strings and how a record holding
 * such strings is read back as chapter entries. Five strings run in parallel, and an element's
 * position ties it to its chapter, so no value may add or drop a separator. The today and the
 * lookup conversion agree on plain input and differ in how often they clean markup. On the way
 * back the start string sets the number of entries, and the record's main title picks a backup
 * icon tag.
 */
#include "episodes/ChapterStrings.h"
#include "episodes/PodcastRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fields stand in the order start, formatted start, title, description, icon, the same order
// as the five strings built from them.
const QList<FeedChapter> threeChapters = {
    {u"0"_s, u"00:00"_s, u"Intro"_s, u"Welcome"_s, u"http://127.0.0.1/a.png"_s},
    {u"95"_s, u"01:35"_s, u"News"_s, u"The day"_s, u"http://127.0.0.1/b.png"_s},
    {u"610"_s, u"10:10"_s, u"Weather"_s, u"Rain"_s, u"http://127.0.0.1/c.png"_s},
};

TEST(ChapterStrings, ThreeChaptersGiveThreeElementsAndTwoSeparators)
{
    const ChapterStrings expected{
        .chapterStartString = u"0~95~610"_s,
        .chapterStartFormattedString = u"00:00~01:35~10:10"_s,
        .chapterTitleString = u"Intro~News~Weather"_s,
        .chapterDescriptionString = u"Welcome~The day~Rain"_s,
        .chapterIconString = u"http://127.0.0.1/a.png~http://127.0.0.1/b.png~http://127.0.0.1/c.png"_s,
    };
    EXPECT_EQ(todayChapterStrings(threeChapters), expected);
    EXPECT_EQ(lookupChapterStrings(threeChapters), expected);
}

TEST(ChapterStrings, NoChaptersGiveEmptyStrings)
{
    EXPECT_EQ(todayChapterStrings({}), ChapterStrings{});
    EXPECT_EQ(lookupChapterStrings({}), ChapterStrings{});
}

// "<<p>p>" needs two passes of the cleaning to vanish: the today strings get
// two, the lookup strings one, except the lookup's start-formatted string.
TEST(ChapterStrings, CleaningPassesDifferBetweenTodayAndLookup)
{
    // One pass removes the inner tag, and the characters left on either side of it close up into a
    // new tag. Only a second pass removes that one, so the number of passes shows in the result.
    const QList<FeedChapter> nested = {
        {u"<<p>p>0"_s, u"<<p>p>00:00"_s, u"<<p>p>Intro"_s, u"<<p>p>Hi&nbsp;there"_s, u"<<p>p>icon"_s},
        {u"9"_s, u"00:09"_s, u"&apos;Two&quot;"_s, u"<div>x</div>"_s, u"icon2"_s},
    };
    // The icon is an address and not text, so neither conversion cleans it: its nested tag comes
    // through whole here and in the lookup strings.
    EXPECT_EQ(todayChapterStrings(nested), (ChapterStrings{
        .chapterStartString = u"0~9"_s,
        .chapterStartFormattedString = u"00:00~00:09"_s,
        .chapterTitleString = u"Intro~'Two'"_s,
        .chapterDescriptionString = u"Hi there~x"_s,
        .chapterIconString = u"<<p>p>icon~icon2"_s,
    }));
    EXPECT_EQ(lookupChapterStrings(nested), (ChapterStrings{
        .chapterStartString = u"<p>0~9"_s,
        .chapterStartFormattedString = u"00:00~00:09"_s,
        .chapterTitleString = u"<p>Intro~'Two'"_s,
        .chapterDescriptionString = u"<p>Hi there~x"_s,
        .chapterIconString = u"<<p>p>icon~icon2"_s,
    }));
}

// A tilde inside a value would read as a separator and shift the later elements. In titles and
// descriptions it becomes the look-alike U+223C; in icon addresses it becomes %7E, which still
// means the same address.
TEST(ChapterStrings, TildeInsideAValueKeepsTheStringsAligned)
{
    const QList<FeedChapter> chapters = {
        {u"0"_s, u"00:00"_s, u"A ~ B"_s, u"~approx"_s, u"http://127.0.0.1/~user/a.png"_s},
        {u"5"_s, u"00:05"_s, u"C"_s, u"D"_s, u""_s},
    };
    for (const ChapterStrings& strings : {todayChapterStrings(chapters), lookupChapterStrings(chapters)}) {
        EXPECT_EQ(strings.chapterTitleString, u"A \u223C B~C"_s);
        EXPECT_EQ(strings.chapterDescriptionString, u"\u223Capprox~D"_s);
        // The second chapter has no icon, so the string ends in a separator and still counts two
        // elements.
        EXPECT_EQ(strings.chapterIconString, u"http://127.0.0.1/%7Euser/a.png~"_s);
        EXPECT_EQ(splitChapterString(strings.chapterTitleString).size(), 2);
    }
}

// A string with n tildes splits into n + 1 elements, empty ones included. The empty string
// therefore gives one empty element and not an empty list.
TEST(ChapterStrings, SplitKeepsEveryElement)
{
    const std::pair<QString, QStringList> cases[] = {
        {u""_s, {u""_s}},
        {u"a"_s, {u"a"_s}},
        {u"a~b~c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"~"_s, {u""_s, u""_s}},
        {u"a~~c"_s, {u"a"_s, u""_s, u"c"_s}},
    };
    for (const auto& [joined, expected] : cases)
        EXPECT_EQ(splitChapterString(joined), expected) << joined.toStdString();
}

// The formatted starts and the descriptions are fixed at two elements whatever the caller passes,
// so a starts string with three elements leaves them one short.
PodcastRecord recordWithChapters(const QString& maintitle, const QString& starts, const QString& icons,
                                 const QString& titles = u"Intro~News"_s)
{
    return PodcastRecord({
        .mymaintitle = maintitle,
        .chapterStartString = starts,
        .chapterStartFormattedString = u"00:00~01:35"_s,
        .chapterTitleString = titles,
        .chapterDescriptionString = u"Welcome~The day"_s,
        .chapterIconString = icons,
    });
}

TEST(ChapterEntries, OneEntryPerStartElementWithPictures)
{
    const QList<ChapterEntry> expected = {
        {u"0"_s, u"00:00"_s, u"Intro"_s, u"Welcome"_s, u"a.png"_s, u"dbd"_s},
        {u"95"_s, u"01:35"_s, u"News"_s, u"The day"_s, u"b.png"_s, u"dbd"_s},
    };
    EXPECT_EQ(chapterEntries(recordWithChapters(u"Daybreak Dispatch"_s, u"0~95"_s, u"a.png~b.png"_s)), expected);
}

TEST(ChapterEntries, NoIconStringGivesEmptyIcons)
{
    // The empty icon string has a single empty element for two starts, so the second entry finds
    // no element at all. Both must read as an empty icon.
    const QList<ChapterEntry> entries = chapterEntries(recordWithChapters(u"Fireside"_s, u"0~95"_s, u""_s));
    ASSERT_EQ(entries.size(), 2);
    for (const ChapterEntry& entry : entries) {
        EXPECT_EQ(entry.myicon, u"");
        EXPECT_EQ(entry.mybackupicon, u"fir");
    }
}

TEST(ChapterEntries, AllEmptyStringsGiveExactlyOneEmptyEntry)
{
    // An empty start string still counts as one element, which gives one entry. Its main title is
    // empty too, hence the default tag.
    const QList<ChapterEntry> expected = {{u""_s, u""_s, u""_s, u""_s, u""_s, u"fir"_s}};
    EXPECT_EQ(chapterEntries(PodcastRecord()), expected);
}

TEST(ChapterEntries, ShorterListsReadAsEmpty)
{
    // Three starts meet two formatted starts, one title and one icon. Entry 1 lacks a title and an
    // icon, and entry 2 lacks its formatted start as well, yet neither is dropped.
    const QList<ChapterEntry> entries =
        chapterEntries(recordWithChapters(u"Fireside"_s, u"0~95~610"_s, u"a.png"_s, u"Intro"_s));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).title, u"Intro");
    EXPECT_EQ(entries.at(0).myicon, u"a.png");
    EXPECT_EQ(entries.at(1).title, u"");
    EXPECT_EQ(entries.at(1).myicon, u"");
    EXPECT_EQ(entries.at(2).startformatted, u"");
    EXPECT_EQ(entries.at(2).start, u"610");
}

// The name is compared by exact characters: letter case, outer spaces and a doubled inner space
// each make it a different name, which gets the default tag.
TEST(ChapterEntries, ProgrammeTagOnlyForTheExactName)
{
    const std::pair<QString, QString> cases[] = {
        {u"Daybreak Dispatch"_s, u"dbd"_s},
        {u"daybreak dispatch"_s, u"fir"_s},
        {u"DAYBREAK DISPATCH"_s, u"fir"_s},
        {u" Daybreak Dispatch"_s, u"fir"_s},
        {u"Daybreak Dispatch "_s, u"fir"_s},
        {u"Daybreak  Dispatch"_s, u"fir"_s},
        {u"Fireside"_s, u"fir"_s},
        {u""_s, u"fir"_s},
    };
    for (const auto& [maintitle, tag] : cases) {
        const QList<ChapterEntry> entries = chapterEntries(recordWithChapters(maintitle, u"0~95"_s, u""_s));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries.at(0).mybackupicon, tag) << maintitle.toStdString();
        EXPECT_EQ(entries.at(1).mybackupicon, tag) << maintitle.toStdString();
    }
}

} // namespace
