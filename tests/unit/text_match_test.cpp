/*
 * Checks the word search used on texts: the text is folded, the typed string is split into words,
 * and holdsAllWords() tells whether each word occurs somewhere in the text. Case, accents and word
 * order must not matter.
 */
#include "catalogue/TextMatch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase
{
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    const char16_t* text;
    const char16_t* typed;
    bool found;
};

class TextMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(TextMatchTest, KeepsATextOnlyWhenItHoldsEveryWordTyped)
{
    const MatchCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // Blank input or a lone combining accent leaves no word to look for, and then the match holds,
    // even for an empty text.
    EXPECT_EQ(holdsAllWords(foldedForMatch(text), matchWords(QString::fromUtf16(c.typed))), c.found)
        << qPrintable(text) << " / " << qPrintable(QString::fromUtf16(c.typed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextMatchTest,
    ::testing::Values(
        MatchCase{"LowerFindsUpper", u"Morning NEWS", u"news", true},
        MatchCase{"UpperFindsLower", u"morning news", u"NeWs", true},
        MatchCase{"PlainFindsAccented", u"Le Café du matin", u"cafe", true},
        MatchCase{"AccentedFindsPlain", u"Le Cafe du matin", u"CAFÉ", true},
        MatchCase{"DecomposedFindsComposed", u"Cafe\u0301 cre\u0300me", u"crème café", true},
        MatchCase{"NonLatinCase", u"ΜΟΥΣΙΚΗ", u"μουσικη", true},
        MatchCase{"WordsInAnyOrder", u"A fireside chat about winter", u"winter  fireside", true},
        MatchCase{"EveryWordMustBeFound", u"A fireside chat about winter", u"winter summer", false},
        MatchCase{"WordInsideAWord", u"Headlines today", u"line", true},
        MatchCase{"BlankKeepsAll", u"Anything", u"  \t ", true},
        MatchCase{"EmptyKeepsAll", u"", u"", true},
        MatchCase{"NoMatch", u"Morning news", u"evening", false},
        MatchCase{"AccentIsNotAWord", u"Morning news", u"\u0301", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
