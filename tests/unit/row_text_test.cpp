/*
 * Pins down the text rules for catalogue rows, mostly as pairs of input and expected output. The
 * rules decode entities, shorten long texts and tidy white space. Several results depend on the
 * order of steps inside a rule or on it running just once, so the odd-looking pairs are there to
 * hold that behaviour in place.
 */
#include "catalogue/RowText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case
{
    QString in;
    QString out;
};

// The input is printed on failure, since the line number is the same for all the pairs.
void expectAll(const std::function<QString(const QString&)>& rule, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(rule(c.in), c.out) << qPrintable(c.in);
}

TEST(RowText, RestoreForbiddenDecodesInOrderSoDoubleEscapesDecodeTwice)
{
    // The ampersand must be decoded before the angle brackets: &amp;lt; becomes &lt; and then a
    // bare bracket. The dash 8212 and the space 160 are dropped with nothing in their place, so
    // the words around them join up.
    expectAll(&RowText::restore_forbidden, {
        {QStringLiteral("&quot;word&quot;"), QStringLiteral("\"word\"")},
        {QStringLiteral("a &amp; b &lt;c&gt;"), QStringLiteral("a & b <c>")},
        {QStringLiteral("it&#8217;s &#8220;x&#8221; &#34;y&#34;"), QStringLiteral("it's \"x\" \"y\"")},
        {QStringLiteral("<em>dash</em>&#8212;gone&#160;here"), QStringLiteral("dashgonehere")},
        {QStringLiteral("&amp;lt;"), QStringLiteral("<")},
        {QStringLiteral("&amp;gt;"), QStringLiteral(">")},
        {QStringLiteral("&apos;"), QStringLiteral("&apos;")},
    });
}

TEST(RowText, RestoreForbidden2UsesSingleQuotes)
{
    // Here &nbsp; becomes a space and &apos; a quote, while &amp; stays encoded, the reverse of
    // the first rule.
    expectAll(&RowText::restore_forbidden2, {
        {QStringLiteral("&quot;word&quot;"), QStringLiteral("'word'")},
        {QStringLiteral("a&nbsp;b&apos;s"), QStringLiteral("a b's")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;")},
    });
}

// The dots count towards the limit: with 8, ten letters become five plus three dots. The third
// text has 15 characters as written but 8 once the breaks are gone and the entity is decoded, so
// it isn't cut.
TEST(RowText, TruncateCountsAfterLineBreaksAndEntities)
{
    EXPECT_EQ(RowText::truncate(QStringLiteral("abcdefghij"), 8), QStringLiteral("abcde..."));
    EXPECT_EQ(RowText::truncate(QStringLiteral("abcdefgh"), 8), QStringLiteral("abcdefgh"));
    EXPECT_EQ(RowText::truncate(QStringLiteral("ab\r\ncd\nef&amp;g"), 8), QStringLiteral("abcdef&g"));
    EXPECT_EQ(RowText::removeCarriageReturns(QStringLiteral("one\r\ntwo\nthree &lt;")), QStringLiteral("onetwothree <"));
}

TEST(RowText, Truncate2CutsOnlyTextsOver500)
{
    EXPECT_EQ(RowText::truncate2(QString(300, u'a')), QString(300, u'a'));
    EXPECT_EQ(RowText::truncate2(QString(500, u'a')), QString(500, u'a'));
    // The cut goes to 150 characters, not to 500, so a text one character over the limit ends up
    // 153 long.
    EXPECT_EQ(RowText::truncate2(QString(501, u'a')), QString(150, u'a') + QStringLiteral("..."));
}

TEST(RowText, TrimLeavesAMultiLineTextAloneButRemoveExtraSpacesJoinsIt)
{
    // A line break between words keeps even the outer spaces, while breaks at the ends are trimmed
    // like spaces. QString compares null and empty as equal, so the last pair accepts either.
    expectAll(&RowText::trim, {
        {QStringLiteral("  padded \t"), QStringLiteral("padded")},
        {QStringLiteral("\n only ends \n"), QStringLiteral("only ends")},
        {QStringLiteral(" two\nlines "), QStringLiteral(" two\nlines ")},
        {QStringLiteral("a\u2028b"), QStringLiteral("a\u2028b")},
        {QStringLiteral("\uFEFFbom\u00A0"), QStringLiteral("bom")},
        {QStringLiteral("   "), QString()},
    });
    // The first pair keeps its outer spaces, since trim leaves a multi-line text alone, but its
    // inner breaks shrink to one space. The character U+0085 doesn't count as white space here.
    expectAll(&RowText::removeExtraSpaces, {
        {QStringLiteral(" two\n\nlines "), QStringLiteral(" two lines ")},
        {QStringLiteral("  a \t b  "), QStringLiteral("a b")},
        {QStringLiteral("x\u0085y"), QStringLiteral("x\u0085y")},
    });
}

// Pairs are replaced from left to right and the result isn't scanned again: three spaces give two,
// and four give two rather than one. Tabs and line breaks are left alone.
TEST(RowText, HalvingDoubleSpacesIsOnePass)
{
    expectAll(&RowText::halveDoubleSpaces, {
        {QStringLiteral("a  b"), QStringLiteral("a b")},
        {QStringLiteral("a   b"), QStringLiteral("a  b")},
        {QStringLiteral("a    b"), QStringLiteral("a  b")},
        {QStringLiteral("a\t\tb\n\nc"), QStringLiteral("a\t\tb\n\nc")},
    });
}

} // namespace
