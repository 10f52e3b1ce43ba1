/*
 * Checks that LazyAudioOutput calls its factory at the first start and hands later calls to the
 * one VirtualSink it made.
 */
#include "platform/LazyAudioOutput.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"

#include <gtest/gtest.h>

// The real output is made on the first start or question, and only once.
TEST(LazyAudioOutputTest, MakesTheOutputOnFirstUseOnly)
{
    VirtualClock clock;
    int made = 0;
    LazyAudioOutput output([&] {
        ++made;
        return std::make_unique<VirtualSink>(clock);
    });
    EXPECT_EQ(made, 0);

    bool ended = false;
    // This source delivers no frames and reports its end at once, so the end callback is due as
    // soon as the clock moves.
    auto channel = output.start([](std::span<float>) { return AudioRead{0, true}; }, [&] { ended = true; });
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(output.audible());
    auto second = output.start([](std::span<float>) { return AudioRead{0, true}; }, [] {});
    EXPECT_EQ(made, 1);

    clock.advance(1000);
    EXPECT_TRUE(ended) << "the channel is the made output's";
}
