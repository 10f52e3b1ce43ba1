#pragma once

#include <QString>

// MM:SS of a number of seconds, minutes taken modulo 60: 754 gives "12:34", 3725 "02:05".
[[nodiscard]] QString secondsToTimecode(double seconds);

// M:SS for the seek slider's value tip, minutes modulo 60 without a leading zero: 3725 gives "2:05".
[[nodiscard]] QString positiveNumberTips(double value);
