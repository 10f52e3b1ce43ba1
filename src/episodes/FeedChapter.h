#pragma once

#include <QString>

// One chapter as the feed's <chapter> element gives it; every value is the
// element's text, uncleaned.
struct FeedChapter
{
    QString start;          // offset from the start of the episode in seconds
    QString startFormatted; // the same offset in display form
    QString title;
    QString description;
    QString imageUrl;       // text of <image><url>

    bool operator==(const FeedChapter&) const = default;
};
