#include "player/Timecode.h"

#include <cmath>

namespace {

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString secondsToTimecode(double seconds)
{
    const auto minutes = qint64(std::floor(seconds / 60.0)) % 60;
    const auto rest = qint64(std::floor(std::fmod(seconds, 60.0)));
    return twoDigits(minutes) + u':' + twoDigits(rest);
}

QString positiveNumberTips(double value)
{
    const auto minutes = qint64(std::floor(value / 60.0)) % 60;
    const auto rest = qint64(std::floor(value)) % 60;
    return QString::number(minutes) + u':' + twoDigits(rest);
}
