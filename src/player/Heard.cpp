/*
 * Turns a Heard record into a row's short text, its spoken form and the share of its bar. All
 * three use the same test for a partly heard episode, and both texts round the minutes the same
 * way, so they agree with each other.
 */
#include "player/Heard.h"

namespace {

// Whole minutes left, a started minute counted in full.
qint64 minutesLeft(const Heard& heard)
{
    // 60'000 ms gives 1 and 60'001 ms gives 2; since callers have ruled out 0 ms, the text does
    // not say 0 minutes in total.
    return (heard.msLeft + 59'999) / 60'000;
}

bool partlyHeard(const Heard& heard)
{
    return !heard.played && heard.share > 0 && heard.msLeft > 0;
}

QString counted(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString heardText(const Heard& heard)
{
    if (heard.played)
        return QStringLiteral("Played");
    if (!partlyHeard(heard))
        return {};
    const qint64 minutes = minutesLeft(heard);
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min left");
    // 65 minutes become "1 h 5 min left".
    return QString::number(minutes / 60) + QStringLiteral(" h ") + QString::number(minutes % 60)
           + QStringLiteral(" min left");
}

QString heardSpoken(const Heard& heard)
{
    if (heard.played)
        return QStringLiteral("Played");
    if (!partlyHeard(heard))
        return {};
    const qint64 minutes = minutesLeft(heard);
    // Below an hour the remainder is the whole count; 120 minutes are spoken as "2 hours 0 minutes
    // left".
    const QString inMinutes = counted(minutes % 60, QStringLiteral("minute"), QStringLiteral("minutes"));
    if (minutes < 60)
        return inMinutes + QStringLiteral(" left");
    return counted(minutes / 60, QStringLiteral("hour"), QStringLiteral("hours")) + u' ' + inMinutes
           + QStringLiteral(" left");
}

double heardBar(const Heard& heard)
{
    return partlyHeard(heard) ? heard.share : 0.0;
}
