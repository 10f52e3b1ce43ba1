#include "episodes/TextRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct RuleCase
{
    const char* name;
    std::function<QString(QString)> rule;
    QString input;
    QString expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TextRule : public testing::TestWithParam<RuleCase>
{
};

TEST_P(TextRule, GivesExpectedText)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(c.rule(c.input), c.expected) << c.input.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RestoreForbidden, TextRule, testing::Values(
    RuleCase{"apostropheAndTags", restore_forbidden,
             u"<div>It&apos;s <span>here</span></div>"_s, u"It's here"_s},
    RuleCase{"leavesOtherEntitiesAndTags", restore_forbidden,
             u"<p>&quot;a&quot;&nbsp;b<br></br></p>"_s, u"<p>&quot;a&quot;&nbsp;b<br></br></p>"_s},
    RuleCase{"caseSensitive", restore_forbidden,
             u"<DIV>x</Div>&APOS;<span class=\"a\">"_s, u"<DIV>x</Div>&APOS;<span class=\"a\">"_s},
    // "<div>" goes at step 2, so the "</div>" step cannot meet the "<div>" it leaves behind.
    RuleCase{"eachStepRunsOnce", restore_forbidden, u"<<div>div>"_s, u"<div>"_s},
    // "</div>" (step 3) runs after "<div>" (step 2): what it uncovers stays.
    RuleCase{"stepOrder", restore_forbidden, u"<</div>div>"_s, u"<div>"_s},
    RuleCase{"empty", restore_forbidden, u""_s, u""_s}
), [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(RestoreForbidden2, TextRule, testing::Values(
    RuleCase{"paragraphWithEntities", restore_forbidden2,
             u"<p>Tom&apos;s &quot;big&quot;&nbsp;day</p>"_s, u"Tom's 'big' day"_s},
    RuleCase{"allTags", restore_forbidden2,
             u"<div><span>a</span></div><br>b</br>"_s, u"ab"_s},
    RuleCase{"caseAttributesAndSelfClosing", restore_forbidden2,
             u"<P>a</P><br/><br /><p class=\"x\">&NBSP;&Quot;"_s,
             u"<P>a</P><br/><br /><p class=\"x\">&NBSP;&Quot;"_s},
    RuleCase{"ampersandEntityStays", restore_forbidden2, u"a &amp; b &lt;c&gt;"_s, u"a &amp; b &lt;c&gt;"_s},
    // "<p>" (step 7) uncovers "</p>", which step 8 then removes.
    RuleCase{"paragraphStepsInOrder", restore_forbidden2, u"x<<p>/p>y"_s, u"xy"_s},
    // "<br>" (step 9) uncovers "&quot;", which step 11 turns into an apostrophe.
    RuleCase{"quoteAfterBreak", restore_forbidden2, u"&quo<br>t;"_s, u"'"_s},
    // "&apos;" (step 2) cannot uncover "&nbsp;" for step 1, which has already run.
    RuleCase{"nbspBeforeApostrophe", restore_forbidden2, u"&nb&apos;sp;"_s, u"&nb'sp;"_s},
    RuleCase{"breakStepRunsOnce", restore_forbidden2, u"<b<br>r>"_s, u"<br>"_s}
), [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ReplaceForbidden, TextRule, testing::Values(
    RuleCase{"ampersandBetweenSpacesLeavesTwoSpaces", replace_forbidden,
             u"Rock &amp; Roll"_s, u"Rock  Roll"_s},
    RuleCase{"everyApostrophe", replace_forbidden, u"'It's' the band's'"_s, u"Its the bands"_s},
    RuleCase{"allEntities", replace_forbidden,
             u"&apos;a&quot;b&nbsp;c&lt;d&gt;"_s, u"ab cd"_s},
    RuleCase{"tagsAndCaseStay", replace_forbidden,
             u"<p>&AMP;&Nbsp;</p>"_s, u"<p>&AMP;&Nbsp;</p>"_s},
    // Removing "&amp;" (step 1) uncovers "&lt;", removed at step 5.
    RuleCase{"ampersandFirst", replace_forbidden, u"&l&amp;t;"_s, u""_s},
    // "&gt;" (step 7) runs last: what it uncovers stays.
    RuleCase{"greaterThanLast", replace_forbidden, u"&a&gt;mp;"_s, u"&amp;"_s},
    // "&nbsp;" (step 4) turns into a space, not into nothing.
    RuleCase{"nbspIsSpace", replace_forbidden, u"a&nbsp;b"_s, u"a b"_s}
), [](const auto& info) { return std::string(info.param.name); });

struct TruncateCase
{
    const char* name;
    QString input;
    qsizetype n;
    QString expected;
};

void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.name; }

class Truncate : public testing::TestWithParam<TruncateCase>
{
};

TEST_P(Truncate, CutsToAtMostN)
{
    const TruncateCase& c = GetParam();
    const QString result = truncate(c.input, c.n);
    EXPECT_EQ(result, c.expected);
    EXPECT_LE(result.size(), std::max<qsizetype>(c.n, 0));
}

const QString fiftyFive = QString(55, u'a');
const QString fiftyTwo = QString(52, u'a');
const QString clef = u"\U0001D11E"_s; // two UTF-16 units

INSTANTIATE_TEST_SUITE_P(TextRules, Truncate, testing::Values(
    TruncateCase{"longerByOne", fiftyFive + u"b"_s, 55, fiftyTwo + u"..."_s},
    TruncateCase{"exactLength", fiftyFive, 55, fiftyFive},
    TruncateCase{"shorter", u"short"_s, 55, u"short"_s},
    // 54 units plus a non-BMP character: 56 units, cut after 52 units.
    TruncateCase{"nonBmpCountsTwoUnits", QString(54, u'a') + clef, 55, fiftyTwo + u"..."_s},
    TruncateCase{"nonBmpFitsExactly", QString(53, u'a') + clef, 55, QString(53, u'a') + clef},
    // The cut would fall between the halves of the pair: the pair goes whole.
    TruncateCase{"neverSplitsAPair", QString(51, u'a') + clef + u"bbb"_s, 55, QString(51, u'a') + u"..."_s},
    TruncateCase{"nOfThree", u"abcd"_s, 3, u"..."_s},
    TruncateCase{"nBelowThree", u"abcd"_s, 2, u".."_s},
    TruncateCase{"nOfZero", u"abcd"_s, 0, u""_s},
    TruncateCase{"negativeN", u"abcd"_s, -4, u""_s},
    TruncateCase{"emptyText", u""_s, 0, u""_s}
), [](const auto& info) { return std::string(info.param.name); });

TEST(UpperCase, FirstUnitUpperRestLower)
{
    const std::pair<QString, QString> cases[] = {
        {u"SAMSUNG"_s, u"Samsung"_s},
        {u"google"_s, u"Google"_s},
        {u"mY pHONE"_s, u"My phone"_s},
        {u"x"_s, u"X"_s},
        {u"1PLUS"_s, u"1plus"_s},
        {u"éCLAIR"_s, u"Éclair"_s},
        {u""_s, u""_s},
        // A Deseret letter outside the BMP: the pair is cased as one character.
        {u"\U00010428\U00010400"_s, u"\U00010400\U00010428"_s},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(upperCase(input), expected) << input.toStdString();
}

} // namespace
