/*
 * Works the settings panel through its accessible items and compares two results: the state a
 * screen reader hears and the settings read back from storage. The tests open the panel first,
 * then flip switches or press buttons, so a change travels through the window into the radio and
 * its database. Speed control and the refresh rate need a second step, an answered question or a
 * chosen entry, before the new value is expected in storage.
 */
#include "ui/support/MainWindowTest.h"

#include "storage/datamanager.h"

#include <QAccessible>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingsPanelTest : public MainWindowTest
{
protected:
    void openPanel()
    {
        endSplash();
        // The tab and the panel share the name "Settings"; the default role finds the tab here,
        // the Pane role finds the panel below.
        ASSERT_TRUE(ScreenReader::press(accessibleItem(u"Settings"_s)));
        // Settled: a tap lands where the panel is drawn.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QQuickItem* panel = accessibleItem(u"Settings"_s, QAccessible::Pane);
            return panel && panel->x() == 0;
        }));
    }
    [[nodiscard]] QStringList stored()
    {
        // A second datamanager on the same storage sees what was saved, so a value changed in
        // memory alone does not pass. Case::column and the first() and last() calls in the tests
        // depend on the order of the returned list.
        datamanager db(fakes.storage, &QtSqlDatabase::open);
        db.readSettings();
        return {db.refreshrate, db.autodownload, db.deleteplayed, db.enablespeed};
    }
    [[nodiscard]] static QAccessibleInterface* reader(QQuickItem* item) { return QAccessible::queryAccessibleInterface(item); }
    // Flips a switch the way a screen reader does: its toggle action.
    void toggle(QQuickItem* item)
    {
        QAccessibleInterface* a = reader(item);
        ASSERT_NE(a->actionInterface(), nullptr);
        // doAction returns nothing, so a switch without a toggle action has to be caught before
        // the call.
        ASSERT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    void pressButton(const QString& name)
    {
        QQuickItem* button = nullptr;
        // The button may belong to a panel that is still appearing, so the lookup is repeated
        // until it is found.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = accessibleItem(name, QAccessible::Button)) != nullptr; })) << qPrintable(name);
        ASSERT_TRUE(ScreenReader::press(button));
    }
};

TEST_F(SettingsPanelTest, EachSwitchReportsItsStateAndAFlipIsStored)
{
    openPanel();
    struct Case
    {
        QString name;
        bool before;
        // Index into the list from stored(); entry 0, the refresh rate, has its own test.
        int column;
    };
    const Case cases[] = {
        {u"Download today's programme when the app opens"_s, false, 1},
        {u"Delete a download once it has been played to the end"_s, true, 2},
        {u"Speed control (play faster at the same pitch)"_s, false, 3},
    };
    QStringList expected{u"daily"_s, u"no"_s, u"yes"_s, u"no"_s};
    ASSERT_EQ(stored(), expected);
    ASSERT_NE(accessibleItem(u"About speed control, read before enabling"_s, QAccessible::Button), nullptr)
        << "the attention icon shows while speed control is off";
    for (const Case& c : cases) {
        QQuickItem* item = accessibleItem(c.name, QAccessible::CheckBox);
        ASSERT_NE(item, nullptr) << qPrintable(c.name);
        EXPECT_TRUE(reader(item)->state().checkable) << qPrintable(c.name);
        EXPECT_EQ(bool(reader(item)->state().checked), c.before) << qPrintable(c.name);

        toggle(item);
        // Flipping column 3 opens a question, and storage must keep the old value until ENABLE is
        // answered.
        if (c.column == 3) {
            EXPECT_EQ(stored(), expected) << "the speed question comes first";
            ASSERT_TRUE(fakes.device.dialogs().answer(u"ENABLE"_s));
        }
        // The list carries over from case to case, so each comparison also proves that the other
        // settings were left alone: daily, no, yes, no ends as daily, yes, no, yes.
        expected[c.column] = c.before ? u"no"_s : u"yes"_s;
        EXPECT_EQ(stored(), expected) << qPrintable(c.name);
        EXPECT_EQ(bool(reader(item)->state().checked), !c.before) << qPrintable(c.name);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(u"About speed control"_s, QAccessible::Button) != nullptr; }))
        << "the attention icon goes once speed control is enabled";

    // A tap flips a switch back.
    QQuickItem* autoDownload = accessibleItem(cases[0].name, QAccessible::CheckBox);
    ASSERT_NE(autoDownload, nullptr);
    const QPointF centre(autoDownload->width() / 2, autoDownload->height() / 2);
    // Unlike toggle(), a mouse click has to hit the switch at its place in the window, so this
    // covers the pointer's path as well.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, autoDownload->mapToScene(centre).toPoint());
    expected[1] = u"no"_s;
    EXPECT_EQ(stored(), expected);
    EXPECT_FALSE(radio.settings()->adToggle()->on());
    EXPECT_FALSE(radio.settingsValue().autoDownload);
    EXPECT_FALSE(bool(reader(autoDownload)->state().checked));
}

TEST_F(SettingsPanelTest, CancellingTheSpeedQuestionTurnsTheSwitchBackOff)
{
    openPanel();
    QQuickItem* speed = accessibleItem(u"Speed control (play faster at the same pitch)"_s, QAccessible::CheckBox);
    ASSERT_NE(speed, nullptr);
    toggle(speed);
    ASSERT_NE(fakes.device.dialogs().current(), nullptr);
    EXPECT_TRUE(bool(reader(speed)->state().checked)) << "on while the question is open";
    ASSERT_TRUE(fakes.device.dialogs().answer(u"CANCEL"_s));
    EXPECT_FALSE(bool(reader(speed)->state().checked));
    // The last entry is speed control: cancelling must leave the stored value at no, not just
    // reset the switch on screen.
    EXPECT_EQ(stored().last(), u"no"_s);
    EXPECT_NE(accessibleItem(u"About speed control, read before enabling"_s, QAccessible::Button), nullptr)
        << "the attention icon stays";

    // Asked again at the next switch-on.
    toggle(speed);
    ASSERT_TRUE(fakes.device.dialogs().answer(u"ENABLE"_s));
    EXPECT_TRUE(bool(reader(speed)->state().checked));
    EXPECT_EQ(stored().last(), u"yes"_s);
    EXPECT_TRUE(radio.settingsValue().speedControl);
}

TEST_F(SettingsPanelTest, TheRefreshRateOpensItsChoiceAndShowsTheChosenRate)
{
    openPanel();
    pressButton(u"Refresh rate: Daily >"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibleItem(u"Refresh rate"_s, QAccessible::Pane) != nullptr; }));
    pressButton(u"Weekly"_s);
    EXPECT_EQ(stored().first(), u"weekly"_s);
    // The button's caption contains the rate, so finding it under the new name shows that the
    // choice reached the panel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(u"Refresh rate: Weekly >"_s, QAccessible::Button) != nullptr; }));
    EXPECT_EQ(accessibleItem(u"Refresh rate"_s, QAccessible::Pane), nullptr) << "the choice closes";
}

} // namespace
