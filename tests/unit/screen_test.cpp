#include "platform/doubles/FakeScreen.h"
#include "platform/qt/QtScreen.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(QtScreen, ReportsTheWindowSizeOnceKnown)
{
    QtScreen screen;
    // The tests run without a QGuiApplication, so there is no primary screen to fall back to.
    ASSERT_EQ(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_TRUE(screen.resolution().isEmpty());
    screen.setWindowSize({405, 720});
    EXPECT_EQ(screen.resolution(), QSize(405, 720));
    screen.setWindowSize({});
    EXPECT_TRUE(screen.resolution().isEmpty());
}

TEST(FakeScreen, HasAPhoneSizeUntilSet)
{
    FakeScreen screen;
    EXPECT_EQ(screen.resolution(), QSize(1080, 1920));
    screen.setResolution({720, 1280});
    EXPECT_EQ(screen.resolution(), QSize(720, 1280));
}

} // namespace
