#pragma once

#include <QString>

// What a screen shows of a text from a feed, always as plain text: paragraph
// and line-break tags become breaks, every other tag goes and its text stays
// (an image leaves nothing, and nothing is ever fetched), entities are decoded
// and runs of spaces fold into one. At most kShownTextLength characters are
// shown of one text; the stored value is never changed.
[[nodiscard]] QString shownText(const QString& text);

inline constexpr qsizetype kShownTextLength = 10000;
