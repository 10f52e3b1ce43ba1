/*
 * Cleans feed texts for display and for screen readers. truncate and truncate2 first drop line
 * breaks and restore entities through removeCarriageReturns, then cut; spokenName trims and
 * collapses white space through removeExtraSpaces.
 */
#include "catalogue/RowText.h"

#include "episodes/TextRules.h"

#include <initializer_list>
#include <utility>

namespace {

// The white space of the rows' patterns ("\s"), which is not QChar::isSpace():
// U+FEFF counts, U+0085 does not.
bool isPatternSpace(QChar c)
{
    switch (c.unicode()) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

// What "." of the patterns does not match.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

QString RowText::restore_forbidden(QString text)
{
    return applySteps(std::move(text), {
        {u"&amp;", u"&"},
        {u"&quot;", u"\""},
        {u"&lt;", u"<"},
        {u"&#8217;", u"'"},
        {u"&#34;", u"\""},
        {u"&#8220;", u"\""},
        {u"&#8221;", u"\""},
        {u"<em>", u""},
        {u"</em>", u""},
        {u"&#160;", u""},
        {u"&#8212;", u""},
        {u"&gt;", u">"},
    });
}

// "&quot;" becomes a single quote here but a double one in restore_forbidden, so the pass that
// runs first decides.
QString RowText::restore_forbidden2(QString text)
{
    return applySteps(std::move(text), {
        {u"&nbsp;", u" "},
        {u"&apos;", u"'"},
        {u"&quot;", u"'"},
    });
}

QString RowText::removeCarriageReturns(QString text)
{
    // Breaks go before the entities are restored, so one split across two lines is joined and
    // recognised. No space takes their place: "a\nb" becomes "ab".
    text.remove(u'\r');
    text.remove(u'\n');
    return restore_forbidden(std::move(text));
}

QString RowText::truncate(const QString& text, qsizetype length)
{
    // The :: is needed; without it the method would call itself without end.
    return ::truncate(removeCarriageReturns(text), length);
}

QString RowText::truncate2(const QString& text)
{
    const QString joined = removeCarriageReturns(text);
    // Measured after cleaning: 500 characters stay whole, 501 are cut with a limit of 153.
    return joined.size() > 500 ? ::truncate(joined, 153) : joined;
}

QString RowText::trim(const QString& text)
{
    // The pattern "^\s*(.*?)\s*$" matches only when nothing between the blank
    // ends is a line break; without a match the text stays as it is.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPatternSpace(text.at(begin)))
        ++begin;
    while (end > begin && isPatternSpace(text.at(end - 1)))
        --end;
    for (qsizetype i = begin; i < end; ++i)
        if (isLineBreak(text.at(i)))
            return text;
    // For "  a b " begin is 2 and end is 5, giving "a b"; a text of blanks only gives an empty
    // string.
    return text.mid(begin, end - begin);
}

QString RowText::removeExtraSpaces(const QString& text)
{
    // trim returns a text with an inner line break unchanged, so " A\nB" becomes " A B" and keeps
    // its leading space.
    const QString trimmed = trim(text);
    QString out;
    out.reserve(trimmed.size());
    bool inRun = false;
    for (const QChar c : trimmed) {
        if (isPatternSpace(c)) {
            if (!inRun)
                out.append(u' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return out;
}

// One pass without rescanning: four spaces become two, and three also become two.
QString RowText::halveDoubleSpaces(QString text)
{
    return text.replace(QStringLiteral("  "), QStringLiteral(" "));
}

QString RowText::spokenName(const QString& title, const QString& date)
{
    const QString spoken = removeExtraSpaces(title);
    // An empty date drops the comma too, so no name ends in ", ".
    return date.isEmpty() ? spoken : spoken + QStringLiteral(", ") + date;
}
