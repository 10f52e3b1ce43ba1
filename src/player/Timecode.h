#pragma once

#include <QString>

// MM:SS of a number of seconds, and H:MM:SS from an hour on: 754 gives "12:34", 3725 "1:02:05".
[[nodiscard]] QString secondsToTimecode(double seconds);

// The seek slider's value tip: M:SS without a leading zero, H:MM:SS from an hour on: 754 gives "12:34", 3725 "1:02:05".
[[nodiscard]] QString positiveNumberTips(double value);
