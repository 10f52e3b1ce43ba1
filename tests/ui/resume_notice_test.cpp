/*
 * Puts a listening position of 200 s in a 600 s episode into the radio's own database, then opens
 * that episode and checks the notice about resuming. The position has to be stored before
 * playToday, because playback resumes as the episode opens. One test lets the virtual clock run
 * out the notice, the other presses its button and follows the player back to zero.
 */
#include "player/ListeningPositions.h"
#include "storage/PositionTable.h"
#include "storage/datamanager.h"
#include "ui/support/MainWindowTest.h"

namespace {

// Today's episode, left at 3:20 last time, opened in the real window.
class ResumeNoticeUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        PositionTable(radio.database().connection()).keep(QStringLiteral("DBD-20261223"), 200'000, 600'000);
        playToday();
        ASSERT_TRUE(radio.player()->playing());
    }
    [[nodiscard]] QQuickItem* notice() { return accessibleItem(QStringLiteral("Resumed at 03:15"), QAccessible::Notification); }
    [[nodiscard]] QQuickItem* startOver() { return accessibleItem(QStringLiteral("Start over"), QAccessible::Button); }
};

TEST_F(ResumeNoticeUiTest, SaysWhereItResumedWithAStartOverButtonForAFewSeconds)
{
    ASSERT_NE(notice(), nullptr);
    EXPECT_NE(accessibleItem(QStringLiteral("Resumed at 03:15"), QAccessible::StaticText), nullptr) << "read as text too";
    EXPECT_NE(startOver(), nullptr);
    clock.advance(ListeningPositions::kNoticeMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice() == nullptr; }));
    EXPECT_EQ(startOver(), nullptr) << "the button goes with it";
}

TEST_F(ResumeNoticeUiTest, StartOverPlaysFromTheStart)
{
    // The resume point lies 5 s before the stored one: 200 000 ms less 5 000 is 195 000, read out
    // as 03:15.
    ASSERT_NEAR(radio.player()->position(), 195'000, 50);
    QQuickItem* button = startOver();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(ScreenReader::press(button));
    EXPECT_NEAR(radio.player()->position(), 0, 50);
    EXPECT_TRUE(radio.player()->playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice() == nullptr; }));
}

} // namespace
