#pragma once

#include "episodes/ChapterEntry.h"
#include "episodes/FeedChapter.h"

#include <QList>
#include <QString>
#include <QStringList>

class PodcastRecord;

// The chapters of a record as five "~"-joined strings: element i of every
// string belongs to chapter i. There is no escape, so a "~" inside a chapter
// value is replaced before joining to keep the strings aligned: by the
// look-alike U+223C in texts and by its percent-encoding "%7E" (the same
// address) in picture URLs.
struct ChapterStrings
{
    QString chapterStartString;
    QString chapterStartFormattedString;
    QString chapterTitleString;
    QString chapterDescriptionString;
    QString chapterIconString;

    bool operator==(const ChapterStrings&) const = default;
};

// The today feed's variant: each text value is cleaned before joining and
// each joined text string once more. Picture URLs stay uncleaned.
[[nodiscard]] ChapterStrings todayChapterStrings(const QList<FeedChapter>& chapters);

// The lookup's variant: raw values are joined, then each text string is
// cleaned once and the start-formatted string a second time.
[[nodiscard]] ChapterStrings lookupChapterStrings(const QList<FeedChapter>& chapters);

// Splits at every "~"; the empty string is one empty element.
[[nodiscard]] QStringList splitChapterString(const QString& joined);

// The player's chapter list: one entry per element of the start string (so
// at least one); an element missing from a shorter string reads as "".
[[nodiscard]] QList<ChapterEntry> chapterEntries(const PodcastRecord& record);
