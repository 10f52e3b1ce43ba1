#pragma once

#include <QString>

// MM:SS of a number of seconds, and H:MM:SS from an hour on: 754 gives "12:34", 3725 "1:02:05".
[[nodiscard]] QString secondsToTimecode(double seconds);

// The seek slider's value tip: M:SS without a leading zero, H:MM:SS from an hour on: 754 gives "12:34", 3725 "1:02:05".
[[nodiscard]] QString positiveNumberTips(double value);

// A time as a screen reader should say it: 84 gives "1 minute 24 seconds", 3600 "1 hour", 0 "0 seconds".
[[nodiscard]] QString secondsInWords(double seconds);

// The seek slider's place as words: "1 minute 24 seconds of 26 minutes"; without a length, the place alone.
[[nodiscard]] QString positionInWords(double seconds, double lengthSeconds);
