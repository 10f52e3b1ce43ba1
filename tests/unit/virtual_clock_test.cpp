/*
 * Pins down the rules of the virtual clock that other tests rely on for exact times. Timers
 * register with the clock and fire only while a test advances it, in order of due time, and
 * elapsed() read inside a callback gives the due moment, not the end of the advance. Deferred
 * calls run between timer events. Wall time can be set on its own, while timers follow monotonic
 * time.
 */
#include "platform/doubles/VirtualClock.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Log = std::vector<std::pair<QString, qint64>>;

class VirtualClockTest : public ::testing::Test
{
protected:
    VirtualClock clock;
    Log log;
    std::unique_ptr<Timer> timer(const char* name, bool repeating)
    {
        // Logs the name with the virtual time at which the callback runs. Only the pointer to the
        // name is kept, so it must outlive the timer, as string literals do.
        return clock.createTimer(repeating, [this, name] { log.emplace_back(QString::fromLatin1(name), clock.elapsed()); });
    }
};

TEST_F(VirtualClockTest, FiresInDueOrderWithTiesInStartOrder)
{
    auto a = timer("a", false);
    auto b = timer("b", false);
    auto c = timer("c", false);
    a->start(300);
    b->start(100);
    c->start(300);
    // One millisecond short of 300, so only b is due. The next step brings a before c, because a
    // was started first.
    clock.advance(299);
    EXPECT_EQ(log, (Log{{QStringLiteral("b"), 100}}));
    clock.advance(1);
    EXPECT_EQ(log, (Log{{QStringLiteral("b"), 100}, {QStringLiteral("a"), 300}, {QStringLiteral("c"), 300}}));
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(clock.elapsed(), 300);
}

TEST_F(VirtualClockTest, RepeatingTimerKeepsItsCadenceUntilStopped)
{
    auto tick = timer("tick", true);
    tick->start(1000);
    // Fires at 1000, 2000 and 3000; the remaining 500 ms are not enough for a fourth.
    clock.advance(3500);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back().second, 3000);
    tick->stop();
    clock.advance(5000);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(tick->isActive());
}

TEST_F(VirtualClockTest, RestartMovesTheDueTime)
{
    auto once = timer("once", false);
    once->start(1000);
    clock.advance(900);
    // Starting a running timer replaces its due time: 900 plus 1000 gives 1900, and the old 1000
    // is forgotten.
    once->start(1000);
    clock.advance(900);
    EXPECT_TRUE(log.empty());
    clock.advance(100);
    EXPECT_EQ(log, (Log{{QStringLiteral("once"), 1900}}));
}

TEST_F(VirtualClockTest, TimersStartedByCallbacksFireWithinTheSameAdvance)
{
    std::unique_ptr<Timer> second = timer("second", false);
    auto first = clock.createTimer(false, [&] {
        log.emplace_back(QStringLiteral("first"), clock.elapsed());
        // Started at 100 and due at 150, inside the advance that is still going on to 200.
        second->start(50);
    });
    first->start(100);
    clock.advance(200);
    EXPECT_EQ(log, (Log{{QStringLiteral("first"), 100}, {QStringLiteral("second"), 150}}));
}

TEST_F(VirtualClockTest, CallbackMayDestroyItsOwnTimer)
{
    std::unique_ptr<Timer> self;
    // The callback goes on after destroying its timer, so the clock must keep the function alive
    // until it returns. The timer repeats, so if it survived it would fire ten times.
    self = clock.createTimer(true, [&] { self.reset(); log.emplace_back(QStringLiteral("gone"), clock.elapsed()); });
    self->start(10);
    clock.advance(100);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(VirtualClockTest, DestroyedTimerNeverFires)
{
    auto t = timer("t", false);
    t->start(10);
    t.reset();
    clock.advance(100);
    EXPECT_TRUE(log.empty());
}

TEST_F(VirtualClockTest, DeferredCallsRunAfterTheCurrentEvent)
{
    std::vector<QString> order;
    auto t = clock.createTimer(false, [&] {
        clock.callLater([&] { order.push_back(QStringLiteral("deferred")); });
        order.push_back(QStringLiteral("timer"));
    });
    auto later = clock.createTimer(false, [&] { order.push_back(QStringLiteral("later")); });
    t->start(10);
    later->start(10);
    // Both timers are due at 10, yet the deferred call comes between them: it waits for the
    // current callback only, not for the whole advance.
    clock.advance(10);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("timer"), QStringLiteral("deferred"), QStringLiteral("later")}));
}

TEST_F(VirtualClockTest, WallClockMovesWithVirtualTime)
{
    const qint64 start = clock.currentMSecsSinceEpoch();
    clock.advance(3'600'000);
    EXPECT_EQ(clock.currentMSecsSinceEpoch() - start, 3'600'000);
}

// Lengths of time go by monotonic time: a suspend moves it with the wall
// clock, setting the wall clock moves neither it nor a timer.
TEST_F(VirtualClockTest, SettingTheWallClockMovesNoTimerAndASuspendMovesBothClocks)
{
    auto once = timer("once", false);
    once->start(1000);
    const qint64 wall = clock.currentMSecsSinceEpoch();
    clock.setWallClock(wall + 86'400'000);
    clock.advance(500);
    clock.setWallClock(wall - 3'600'000);
    // 500 plus 499 leaves the timer one millisecond short, whatever the wall clock was set to in
    // between.
    clock.advance(499);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clock.monotonicMs(), 999);
    EXPECT_EQ(clock.currentMSecsSinceEpoch(), wall - 3'600'000 + 499);
    // The timer falls due during the suspend but waits for the next advance. It then fires at 999
    // plus 60,000, which is 60,999.
    clock.suspend(60'000);
    EXPECT_EQ(clock.monotonicMs(), 60'999);
    EXPECT_EQ(clock.currentMSecsSinceEpoch(), wall - 3'600'000 + 60'499);
    EXPECT_TRUE(log.empty()) << "nothing fires during a suspend";
    clock.advance(0);
    EXPECT_EQ(log, (Log{{QStringLiteral("once"), 60'999}})) << "late, once";
}

TEST_F(VirtualClockTest, AnHourOfSecondTicks)
{
    int ticks = 0;
    auto t = clock.createTimer(true, [&] { ++ticks; });
    t->start(1000);
    clock.advance(3'600'000);
    // The tick due exactly at the end of the hour is included.
    EXPECT_EQ(ticks, 3600);
}

} // namespace
