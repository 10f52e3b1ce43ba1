#pragma once

#include <QString>

// The size of the ticker's text for a body font size: small bodies lose
// one, large ones six.
[[nodiscard]] int tickerFontSize(int userbodyfont);

// The markup of a message in the ticker's font.
[[nodiscard]] QString tickerMarkup(int fontSize, const QString& message);

// The ticker's markup in a form a rich-text view may show: only bold,
// italic, font colour and size and line breaks are kept, rebuilt from
// checked values; every other tag and every character of text is escaped, so
// nothing shown can load a picture, read a file or follow a link. At most
// kTickerTextLength characters of text are kept.
[[nodiscard]] QString safeTickerMarkup(const QString& markup);
// The text that markup shows, as a screen reader should read it: escaped
// tags read as they are drawn, white space folded, breaks as new lines.
[[nodiscard]] QString safeTickerText(const QString& markup);

inline constexpr qsizetype kTickerTextLength = 500;
// Styles nested deeper than this are dropped, their text kept.
inline constexpr int kTickerStyleDepth = 16;
// Font sizes of the markup are kept within these pixel sizes.
inline constexpr int kTickerMinFont = 6;
inline constexpr int kTickerMaxFont = 72;
