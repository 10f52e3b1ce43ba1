#pragma once

#include <QString>

#include <optional>

// One row of the player's chapter list.
struct ChapterEntry
{
    QString start;          // seconds
    QString startformatted;
    QString title;
    QString description;
    QString myicon;         // picture address, or "" when the record has no chapter pictures
    QString mybackupicon;   // programme tag: "dbd" or "fir"

    bool operator==(const ChapterEntry&) const = default;
};

// A chapter's start in seconds; an empty start is 0. None for a start that is
// not a number: such a chapter is never current and no jump target.
[[nodiscard]] std::optional<double> chapterStartSeconds(const QString& start);
