/*
 * Turns a number of seconds into clock text or into words. Each of the public functions relies on
 * clockOf() for the split into hours, minutes and seconds, so they agree on rounding down and on
 * showing negative or non-finite input as zero.
 */
#include "player/Timecode.h"

#include <QStringList>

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
    // The finite check comes before the cast, since converting NaN or infinity to an integer is
    // undefined. 3725.9 becomes 3725, which splits into 1, 2 and 5.
    const auto whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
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
    // Differs from secondsToTimecode() only below an hour, where the minutes are not padded: 65
    // gives "1:05", not "01:05".
    const Timepoint c = clockOf(value);
    if (c.hours > 0)
        return QString::number(c.hours) + u':' + twoDigits(c.minutes) + u':' + twoDigits(c.seconds);
    return QString::number(c.minutes) + u':' + twoDigits(c.seconds);
}

namespace {

QString countOf(qint64 count, const char* unit)
{
    return QString::number(count) + u' ' + QString::fromLatin1(unit) + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString secondsInWords(double seconds)
{
    const Timepoint c = clockOf(seconds);
    QStringList parts;
    if (c.hours > 0)
        parts << countOf(c.hours, "hour");
    if (c.minutes > 0)
        parts << countOf(c.minutes, "minute");
    // Zero parts are left out, so 3605 gives "1 hour 5 seconds"; the seconds stay when nothing
    // else was added, so the text is never empty.
    if (c.seconds > 0 || parts.isEmpty())
        parts << countOf(c.seconds, "second");
    return parts.join(u' ');
}

QString positionInWords(double seconds, double lengthSeconds)
{
    const QString place = secondsInWords(seconds);
    // A length under one second would read as "of 0 seconds", so it counts as no length.
    return std::isfinite(lengthSeconds) && lengthSeconds >= 1 ? place + QStringLiteral(" of ") + secondsInWords(lengthSeconds)
                                                              : place;
}
