/*
 * Packs chapters into parallel strings and unpacks a record's strings into rows. joined() takes
 * one field from each chapter, passes it through an element function that replaces "~", and joins
 * the results. The two builders differ in that function and in the cleaning around it.
 * chapterEntries() matches the pieces up again by index, and chapterStartSeconds() reads a single
 * start as a number.
 */
#include "episodes/ChapterStrings.h"

#include "episodes/PodcastRecord.h"
#include "episodes/TextRules.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar separator = u'~';

QString textElement(QString text)
{
    return text.replace(separator, QChar(0x223C));
}

QString urlElement(QString url)
{
    return url.replace(separator, u"%7E"_s);
}

// The member pointer selects the field. An empty value still adds an element, so starts "0", ""
// and "90" become "0~~90" and later chapters keep their index.
template<typename Element>
QString joined(const QList<FeedChapter>& chapters, QString FeedChapter::*field, Element element)
{
    QStringList elements;
    elements.reserve(chapters.size());
    for (const FeedChapter& chapter : chapters)
        elements.append(element(chapter.*field));
    return elements.join(separator);
}

// Works on a single value, before joined() puts in the real separators.
QString cleanedText(QString text)
{
    return restore_forbidden2(textElement(std::move(text)));
}

} // namespace

ChapterStrings todayChapterStrings(const QList<FeedChapter>& chapters)
{
    // Designated initialisers must follow the order in which the struct declares its fields.
    return {
        .chapterStartString = restore_forbidden2(joined(chapters, &FeedChapter::start, cleanedText)),
        .chapterStartFormattedString =
            restore_forbidden2(joined(chapters, &FeedChapter::startFormatted, cleanedText)),
        .chapterTitleString = restore_forbidden2(joined(chapters, &FeedChapter::title, cleanedText)),
        .chapterDescriptionString = restore_forbidden2(joined(chapters, &FeedChapter::description, cleanedText)),
        .chapterIconString = joined(chapters, &FeedChapter::imageUrl, urlElement),
    };
}

ChapterStrings lookupChapterStrings(const QList<FeedChapter>& chapters)
{
    return {
        .chapterStartString = restore_forbidden2(joined(chapters, &FeedChapter::start, textElement)),
        .chapterStartFormattedString =
            restore_forbidden2(restore_forbidden2(joined(chapters, &FeedChapter::startFormatted, textElement))),
        .chapterTitleString = restore_forbidden2(joined(chapters, &FeedChapter::title, textElement)),
        .chapterDescriptionString = restore_forbidden2(joined(chapters, &FeedChapter::description, textElement)),
        .chapterIconString = joined(chapters, &FeedChapter::imageUrl, urlElement),
    };
}

QStringList splitChapterString(const QString& joined)
{
    return joined.split(separator, Qt::KeepEmptyParts);
}

QList<ChapterEntry> chapterEntries(const PodcastRecord& record)
{
    const QStringList starts = splitChapterString(record.chapterStartString());
    const QStringList formatted = splitChapterString(record.chapterStartFormattedString());
    const QStringList titles = splitChapterString(record.chapterTitleString());
    const QStringList descriptions = splitChapterString(record.chapterDescriptionString());
    // Picture addresses may be absent altogether; value(i) on the empty list then gives "" for
    // each row.
    const QStringList icons =
        record.chapterIconString().isEmpty() ? QStringList() : splitChapterString(record.chapterIconString());
    const QString tag = record.mymaintitle() == u"Daybreak Dispatch" ? u"dbd"_s : u"fir"_s;

    QList<ChapterEntry> entries;
    entries.reserve(starts.size());
    // The start string sets the row count, so at(i) is in range there, while value(i) tolerates
    // shorter lists. Starts "0~60~120" with titles "A~B" give a third row with an empty title. An
    // empty start string gives one row.
    for (qsizetype i = 0; i < starts.size(); ++i) {
        entries.append({
            .start = starts.at(i),
            .startformatted = formatted.value(i),
            .title = titles.value(i),
            .description = descriptions.value(i),
            .myicon = icons.value(i),
            .mybackupicon = tag,
        });
    }
    return entries;
}

std::optional<double> chapterStartSeconds(const QString& start)
{
    // Blank text counts as empty, so a lone space also means 0.
    if (start.trimmed().isEmpty())
        return 0.0;
    bool isNumber = false;
    const double seconds = start.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}
