/*
 * Runs one table of Heard values through heardText, heardSpoken and heardBar, so the shown words,
 * the spoken words and the bar are held to the same input.
 */
#include "player/Heard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinute = 60'000;

// What a row shows, what a screen reader says and the bar's share, by what was heard.
TEST(HeardText, SaysPlayedOrTheMinutesLeftRoundedUp)
{
    // Played wins over the share and the time left. One millisecond past 11 minutes already reads
    // as 12, and 124.5 minutes become 125, so 2 h 5 min. A share of 0 says nothing, even with 30
    // minutes left.
    const struct {
        Heard heard;
        QString shown;
        QString spoken;
        double bar;
    } cases[] = {
        {{}, {}, {}, 0},
        {{true, 1.0, 0}, u"Played"_s, u"Played"_s, 0},
        {{true, 0.5, 20 * kMinute}, u"Played"_s, u"Played"_s, 0},
        {{false, 0.99, 1}, u"1 min left"_s, u"1 minute left"_s, 0.99},
        {{false, 0.9, kMinute}, u"1 min left"_s, u"1 minute left"_s, 0.9},
        {{false, 0.5, 11 * kMinute + 1}, u"12 min left"_s, u"12 minutes left"_s, 0.5},
        {{false, 0.2, 60 * kMinute}, u"1 h 0 min left"_s, u"1 hour 0 minutes left"_s, 0.2},
        {{false, 0.1, 124 * kMinute + 30'000}, u"2 h 5 min left"_s, u"2 hours 5 minutes left"_s, 0.1},
        {{false, 0, 30 * kMinute}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heard.msLeft);
        EXPECT_EQ(heardText(c.heard), c.shown);
        EXPECT_EQ(heardSpoken(c.heard), c.spoken);
        EXPECT_DOUBLE_EQ(heardBar(c.heard), c.bar);
    }
}

} // namespace
