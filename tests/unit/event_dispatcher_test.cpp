#include "events/EventDispatcher.h"
#include <gtest/gtest.h>
TEST(EventDispatcher, Placeholder) { EventDispatcher d; EXPECT_EQ(d.listenerCount(QStringLiteral("x")), 0); }
