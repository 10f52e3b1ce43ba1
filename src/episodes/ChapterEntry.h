#pragma once

#include <QString>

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
