#pragma once

#include <QString>
#include <QStringList>

// Matching a list's rows against the words a listener types: case and
// accents do not count ("cafe" finds "Café"), and every word must be found,
// in any order.

// `text` as it is compared: accents dropped, case folded.
[[nodiscard]] QString foldedForMatch(const QString& text);
// The folded words of what was typed; none for blank input.
[[nodiscard]] QStringList matchWords(const QString& typed);
// Whether a folded text holds every one of the folded words.
[[nodiscard]] bool holdsAllWords(const QString& folded, const QStringList& words);
