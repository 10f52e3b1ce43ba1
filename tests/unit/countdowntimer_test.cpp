/*
 * Checks a countdown given in minutes against a clock that moves only when a test moves it. Each
 * countdown starts on construction, shows its remaining time after a tick and announces its expiry
 * through an event that the fixture counts.
 */
#include "events/EventNames.h"
#include "platform/doubles/VirtualClock.h"
#include "player/Countdowntimer.h"

#include <gtest/gtest.h>

namespace {

struct Expiries
{
    int count = 0;
    void expired() { ++count; }
};

class CountdowntimerTest : public ::testing::Test
{
protected:
    void listen(Countdowntimer& countdown) { countdown.addEventListener(Events::sleeptimer, &expiries, &Expiries::expired); }

    // The countdowns are locals of the test bodies, so they are destroyed before this clock and
    // the counter they refer to.
    VirtualClock clock;
    Expiries expiries;
};

TEST_F(CountdowntimerTest, CountsDownBySecondsAndExpiresOnceAtTheFirstTickWithLessThanASecondLeft)
{
    Countdowntimer countdown(clock, 15);
    listen(countdown);
    EXPECT_TRUE(countdown.isRunning());
    EXPECT_EQ(countdown.getCount(), QString()) << "nothing to show before the first tick";
    clock.advance(1000);
    EXPECT_EQ(countdown.getCount(), QStringLiteral("00:14:59"));
    // The full 900 seconds less 2, on top of the 1 already passed, makes 899, which leaves one
    // second.
    clock.advance(15 * 60 * 1000 - 2000);
    EXPECT_EQ(countdown.getCount(), QStringLiteral("00:00:01"));
    EXPECT_EQ(expiries.count, 0);
    clock.advance(1000);
    EXPECT_EQ(countdown.getCount(), QStringLiteral("00:00:00"));
    EXPECT_EQ(expiries.count, 1);
    EXPECT_FALSE(countdown.isRunning());
    clock.advance(60 * 1000);
    EXPECT_EQ(expiries.count, 1) << "expiry is announced once";
    EXPECT_EQ(clock.activeTimerCount(), 0) << "the ticker is gone";
}

TEST_F(CountdowntimerTest, LateTicksDoNotStretchIt)
{
    Countdowntimer countdown(clock, 5);
    listen(countdown);
    clock.advance(60 * 1000);
    EXPECT_EQ(countdown.getCount(), QStringLiteral("00:04:00"));
    // The device sleeps past the target: the first tick after it expires the countdown.
    clock.suspend(10 * 60 * 1000);
    // Advancing by 0 adds no time; it lets the tick that fell due during the suspension run.
    clock.advance(0);
    EXPECT_EQ(expiries.count, 1);
    EXPECT_EQ(countdown.getCount(), QStringLiteral("00:00:00"));
}

TEST_F(CountdowntimerTest, DisposedOrZeroCountdownsNeverExpire)
{
    Countdowntimer disposed(clock, 10);
    listen(disposed);
    clock.advance(5000);
    disposed.dispose();
    EXPECT_TRUE(disposed.isRunning()) << "dispose leaves the flag as it was";
    Countdowntimer none(clock, 0);
    listen(none);
    EXPECT_FALSE(none.isRunning());
    // Eleven minutes reach past the disposed countdown's target of ten. Both countdowns report to
    // the same counter, so one zero covers both.
    clock.advance(11 * 60 * 1000);
    EXPECT_EQ(expiries.count, 0);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
