#pragma once

#include <QString>

// The stored row of one downloaded episode, without the engine's id. The
// members are in the order in which the columns are passed to the database.
struct BookmarkRow
{
    QString guid;
    QString title;
    QString maintitle;
    QString description;
    QString duration;
    QString pubDate;
    QString pubDateFormatted;
    QString link;
    QString durationFormatted;
    QString creationDate;
    QString chapterStartString;
    QString chapterStartFormattedString;
    QString chapterTitleString;
    QString chapterDescriptionString;
    QString image;

    bool operator==(const BookmarkRow&) const = default;
};
