/*
 * Converts bookmarks to and from lists of database values through a single table of member
 * pointers, so that writing and reading cannot differ in column order.
 */
#include "storage/BookmarkColumns.h"

#include <array>

namespace {

// Values are matched by position alone: an entry moved here without the same move in the insert
// and select statements would put texts into the wrong members.
constexpr std::array<QString BookmarkRow::*, 15> columns = {
    &BookmarkRow::guid,
    &BookmarkRow::title,
    &BookmarkRow::maintitle,
    &BookmarkRow::description,
    &BookmarkRow::duration,
    &BookmarkRow::pubDate,
    &BookmarkRow::pubDateFormatted,
    &BookmarkRow::link,
    &BookmarkRow::durationFormatted,
    &BookmarkRow::creationDate,
    &BookmarkRow::chapterStartString,
    &BookmarkRow::chapterStartFormattedString,
    &BookmarkRow::chapterTitleString,
    &BookmarkRow::chapterDescriptionString,
    &BookmarkRow::image,
};

} // namespace

QVariantList bookmarkValues(const BookmarkRow& row)
{
    QVariantList values;
    values.reserve(qsizetype(columns.size()));
    for (const auto column : columns)
        values.append(row.*column);
    return values;
}

std::optional<BookmarkEntry> bookmarkFromValues(const QVariantList& values)
{
    // Fifteen columns and the id make 16 values; any other count is turned away before the
    // indexing below.
    if (values.size() != qsizetype(columns.size()) + 1)
        return std::nullopt;
    BookmarkEntry entry;
    entry.id = values.first().toLongLong();
    // The id takes place 0, so column i is found at i + 1: guid, column 0, comes from values[1].
    for (size_t i = 0; i < columns.size(); ++i)
        entry.*columns[i] = values[qsizetype(i) + 1].toString(); // NULL, from another writer, reads as ""
    return entry;
}
