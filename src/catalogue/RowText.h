#pragma once

#include <QString>

// The text rules that the list rows carry: a set of their own, unlike the
// application's rules of the same names. Lengths count UTF-16 units.
struct RowText
{
    // Decodes a few entities (after "&amp;", so a doubly escaped one decodes
    // twice) and drops "<em>", "</em>", "&#160;" and "&#8212;".
    [[nodiscard]] static QString restore_forbidden(QString text);
    // "&nbsp;" to a space, "&apos;" and "&quot;" to an apostrophe.
    [[nodiscard]] static QString restore_forbidden2(QString text);
    // Deletes carriage returns and line feeds (the lines join without a space), then restore_forbidden.
    [[nodiscard]] static QString removeCarriageReturns(QString text);
    // removeCarriageReturns, then at most `length` units, the last three of a cut text being "...".
    [[nodiscard]] static QString truncate(const QString& text, qsizetype length);
    // removeCarriageReturns; a text over 500 units keeps its first 150 and gets "...".
    [[nodiscard]] static QString truncate2(const QString& text);
    // Strips white space at both ends of a single-line text; a text with a
    // line break between non-blank characters comes back unchanged.
    [[nodiscard]] static QString trim(const QString& text);
    // trim, then every run of white space (line breaks included) becomes one space.
    [[nodiscard]] static QString removeExtraSpaces(const QString& text);
    // What a screen reader reads of a row and its buttons: the title as said
    // (white space folded), with its date when it has one.
    [[nodiscard]] static QString spokenName(const QString& title, const QString& date);
    // Every pair of spaces becomes one space in a single left-to-right pass:
    // three spaces in a row become two, four become two.
    [[nodiscard]] static QString halveDoubleSpaces(QString text);
};
