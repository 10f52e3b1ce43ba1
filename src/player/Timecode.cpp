/*
 * Turns a number of seconds into clock text; both formats share one split into hours, minutes and
 * seconds.
 */
#include "player/Timecode.h"

#include <cmath>

namespace {

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Whole hours, minutes past the hour and seconds past the minute.
struct Timepoint
{
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

Timepoint clockOf(double seconds)
{
    // NaN, infinity, zero and negative values give 0, and a fraction is dropped, so 59.9 stays 59.
    const auto whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
    // 3725 splits into 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
    return {whole / 3600, whole / 60 % 60, whole % 60};
}

} // namespace

QString secondsToTimecode(double seconds)
{
    const Timepoint c = clockOf(seconds);
    const QString minutes = twoDigits(c.minutes) + u':' + twoDigits(c.seconds);
    return c.hours > 0 ? QString::number(c.hours) + u':' + minutes : minutes;
}

QString positiveNumberTips(double value)
{
    const Timepoint c = clockOf(value);
    if (c.hours > 0)
        return QString::number(c.hours) + u':' + twoDigits(c.minutes) + u':' + twoDigits(c.seconds);
    // 125 gives "2:05" here, where secondsToTimecode gives "02:05".
    return QString::number(c.minutes) + u':' + twoDigits(c.seconds);
}
