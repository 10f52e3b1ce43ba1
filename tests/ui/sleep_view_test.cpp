/*
 * Opens the sleep view from the player's sleep button, chooses options by screen reader and by
 * keyboard, and checks what the button then says. The button's caption doubles as the way back in:
 * a choice renames it, so the next openView must be given the new caption. Countdown time comes
 * from the virtual clock, so a test moves it on by hand.
 */
#include "controls/PlayerPanelControls.h"
#include "player/SleepTimer.h"
#include "ui/support/MainWindowTest.h"

#include <QQuickItem>

namespace {

// The sleep view over the player panel, playing today's episode.
class SleepViewUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        playToday();
    }
    QQuickItem* button(const QString& name) { return accessibleItem(name, QAccessible::Button); }
    [[nodiscard]] bool viewShown() const { return radio.playerPanel()->sleepview()->visible(); }
    void openView(const QString& caption)
    {
        QQuickItem* sleep = button(caption);
        ASSERT_NE(sleep, nullptr) << qPrintable(caption);
        ASSERT_TRUE(ScreenReader::press(sleep));
        ASSERT_TRUE(viewShown());
        ASSERT_NE(accessibleItem(QStringLiteral("Sleep timer"), QAccessible::Pane), nullptr);
    }
    [[nodiscard]] static bool checked(QQuickItem* item)
    {
        return QAccessible::queryAccessibleInterface(item)->state().checked;
    }
};

TEST_F(SleepViewUiTest, AScreenReaderChoosesAnOptionAndHearsItOnTheButton)
{
    openView(QStringLiteral("Sleep"));
    for (const QString& option : SleepTimer::options()) {
        QQuickItem* item = button(option);
        ASSERT_NE(item, nullptr) << qPrintable(option);
        // Before a choice is made, Off must be the one option that is checked.
        EXPECT_EQ(checked(item), option == QStringLiteral("Off")) << qPrintable(option);
    }
    ASSERT_TRUE(ScreenReader::press(button(QStringLiteral("15 Minutes"))));
    EXPECT_FALSE(viewShown());
    ASSERT_NE(button(QStringLiteral("Sleep 15:00")), nullptr);
    clock.advance(1000);
    EXPECT_NE(accessibleItem(QStringLiteral("Sleep in 00:14:59"), QAccessible::StaticText), nullptr)
        << "the remaining time shows while the countdown runs";

    // One second has passed, yet the button still names the chosen length; the running time,
    // 00:14:59, appears in the separate text.
    openView(QStringLiteral("Sleep 15:00"));
    EXPECT_TRUE(checked(button(QStringLiteral("15 Minutes"))));
    EXPECT_FALSE(checked(button(QStringLiteral("Off"))));
    ASSERT_TRUE(ScreenReader::press(button(QStringLiteral("When broadcast ends"))));
    EXPECT_NE(button(QStringLiteral("Sleep: end")), nullptr);
    // Ending with the broadcast replaces the countdown, so its text must go.
    EXPECT_EQ(accessibleItem(QStringLiteral("Sleep in 00:14:59"), QAccessible::StaticText), nullptr);
}

TEST_F(SleepViewUiTest, TheKeyboardStartsOnTheOptionInForceAndMovesThroughTheOptions)
{
    radio.shiftSleepView();
    // The option is passed as its index in options(), looked up by name so that the test does not
    // depend on its position.
    radio.chooseSleepOption(int(SleepTimer::options().indexOf(QStringLiteral("10 Minutes"))));
    openView(QStringLiteral("Sleep 10:00"));
    QQuickItem* focused = window->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    // Focus must start on the option in force; a single Down then leads from 10 to 15 minutes.
    EXPECT_EQ(focused, button(QStringLiteral("10 Minutes")));
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(window->activeFocusItem(), button(QStringLiteral("15 Minutes")));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(viewShown());
    EXPECT_EQ(radio.sleep().sleepMode(), SleepOption::Minutes15);

    openView(QStringLiteral("Sleep 15:00"));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(viewShown()) << "Escape closes the view and changes nothing";
    // The unchanged caption shows that Escape kept the 15 minutes chosen before.
    EXPECT_NE(button(QStringLiteral("Sleep 15:00")), nullptr);
}

} // namespace
