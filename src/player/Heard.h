#pragma once

#include <QString>

// What a list row or the today screen says of an episode's listening.
struct Heard
{
    bool played = false;
    // 0 to 1.
    double share = 0;
    qint64 msLeft = 0;

    bool operator==(const Heard&) const = default;
};

// What a row shows beside its date: "Played", "12 min left", "1 h 5 min left", or nothing.
[[nodiscard]] QString heardText(const Heard& heard);
// The same for a screen reader, in words: "Played", "12 minutes left".
[[nodiscard]] QString heardSpoken(const Heard& heard);
// The share of the thin bar under a row: none once played or before anything was heard.
[[nodiscard]] double heardBar(const Heard& heard);
