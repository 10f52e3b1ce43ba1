#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

// Fixed cleaning of feed texts. Each rule is a sequence of literal,
// case-sensitive replacements; every step runs once over the result of the
// step before, so the order of the steps matters.

// One step of a text rule: every occurrence of the pattern, left to right
// and without overlap, becomes the replacement.
using TextStep = std::pair<QStringView, QStringView>;

// Runs the steps in their order, each on the result of the one before; case-sensitive.
[[nodiscard]] QString applySteps(QString text, std::initializer_list<TextStep> steps);

// Light cleaning for the today screen's description: the apostrophe entity
// and bare div/span tags.
[[nodiscard]] QString restore_forbidden(QString text);

// Main cleaning of titles, descriptions and chapter texts: a few entities
// and bare div/span/p/br tags. "&quot;" becomes an apostrophe.
[[nodiscard]] QString restore_forbidden2(QString text);

// Stripping before a text is stored: entities and apostrophes go,
// "&nbsp;" becomes a space.
[[nodiscard]] QString replace_forbidden(QString text);

// At most n UTF-16 units: a longer text keeps its first n - 3 units and gets
// "..." (fewer dots when n < 3, "" when n <= 0). A surrogate pair is never
// split; its high half is dropped instead, so the result can be one unit short.
[[nodiscard]] QString truncate(const QString& text, qsizetype n);

// The first character in upper case, the rest in lower case. A character
// outside the BMP counts as one character.
[[nodiscard]] QString upperCase(const QString& text);
