/*
 * Matches the text exactly and with its case, so "High" gives Unrated just as an unknown word
 * does.
 */
#include "player/SpeedRating.h"

SpeedRating speedRatingFromText(const QString& text)
{
    if (text == QLatin1String("high"))
        return SpeedRating::High;
    if (text == QLatin1String("medium"))
        return SpeedRating::Medium;
    if (text == QLatin1String("low"))
        return SpeedRating::Low;
    return SpeedRating::Unrated;
}
