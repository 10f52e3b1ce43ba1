/*
 * Checks where the keyboard goes when a player, view, panel or dialog closes. The common pattern
 * is to focus a control by its accessible name, press it with a key, see the focus leave it, close
 * what opened and expect the focus back on that control. The fixture's helpers carry these steps
 * and compare names, not items, so a control may be redrawn in between. Two tests cover closings
 * with no such control to return to: a dialog opened without the keyboard, and the login.
 */
#include "ui/support/MainWindowTest.h"

#include "app/Config.h"

#include <QAccessible>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The keyboard when something closes: it goes back to the control that had
// it before, with the app's dialogs shown in the window as a user sees them.
class FocusReturnTest : public MainWindowTest
{
protected:
    // Done in the constructor, before SetUp(), so that the app's dialogs appear in the window from
    // the start and take real keys and focus.
    FocusReturnTest() { device.showDialogsIn(dialogs); }

    // Empty when nothing has the focus or the focused item has no accessible interface. The
    // helpers below rely on that to tell "nowhere" from a named control.
    [[nodiscard]] QString focusedName() const
    {
        QQuickItem* item = window->activeFocusItem();
        QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    // Puts the keyboard on the control a screen reader finds by this name and presses it with a key.
    void pressWithKey(const QString& name, QAccessible::Role role, Qt::Key key = Qt::Key_Return)
    {
        QQuickItem* item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = accessibleItem(name, role)) != nullptr; })) << qPrintable(name);
        item->forceActiveFocus(Qt::TabFocusReason);
        // Without this a control that refuses the focus would go unnoticed and the key would land
        // on some other one.
        ASSERT_EQ(focusedName(), name);
        QTest::keyClick(window, key);
    }
    // The keyboard has left `opener` for what it opened.
    void expectFocusLeft(const QString& opener)
    {
        // An empty name does not count as having left: the keyboard must have arrived somewhere
        // else.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !focusedName().isEmpty() && focusedName() != opener; }))
            << "the keyboard stayed on " << qPrintable(opener);
    }
    // After a close, the keyboard is on `opener` and stays there once everything has settled.
    void expectFocusOn(const QString& opener, const char* closed)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == opener; }))
            << closed << ": the keyboard is on \"" << qPrintable(focusedName()) << "\", not " << qPrintable(opener);
        // The name is checked twice, as something that finishes late could still take the focus
        // away. The app's timers run on the fake clock, the slides in real time, hence both a
        // runPending() and a real wait.
        clock.runPending();
        QTest::qWait(400); // every slide has ended
        EXPECT_EQ(focusedName(), opener) << closed;
        EXPECT_TRUE(window->activeFocusItem()->isVisible()) << closed;
    }
    void waitForDialog(const QString& title)
    {
        // Runs what is queued on the clock first, since a dialog may be waiting there to be shown.
        clock.runPending();
        EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(title, QAccessible::Dialog) != nullptr; })) << qPrintable(title);
    }
};

TEST_F(FocusReturnTest, ClosingThePlayerOrAViewOverItGivesTheKeyboardBackToItsOpener)
{
    answerToday();
    endSplash();
    pressWithKey(u"Play today's episode"_s, QAccessible::Button);
    // Supplies the episode that the press asked for; the focus is expected to leave the button
    // only after that.
    loadEpisode();
    expectFocusLeft(u"Play today's episode"_s);

    struct Case
    {
        QString opener;
        QString view;
        std::function<bool()> shown;
    };
    // The opener's name and the view's name can differ, as with "Sleep" and "Sleep timer", so a
    // case holds both.
    const Case views[] = {
        {u"Chapters"_s, u"Chapters"_s, [&] { return radio.playerPanel()->chapterview()->visible(); }},
        {u"Sleep"_s, u"Sleep timer"_s, [&] { return radio.playerPanel()->sleepview()->visible(); }},
    };
    for (const Case& c : views) {
        pressWithKey(c.opener, QAccessible::Button);
        ASSERT_TRUE(c.shown()) << qPrintable(c.view);
        expectFocusLeft(c.opener);
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_FALSE(c.shown()) << qPrintable(c.view);
        expectFocusOn(c.opener, qPrintable(u"Escape from "_s + c.view));
    }

    // Two views have opened and closed over the player by now, and still the control that opened
    // the player itself has to be remembered.
    pressWithKey(u"Close player"_s, QAccessible::Button);
    ASSERT_FALSE(radio.shell()->playerview()->visible());
    expectFocusOn(u"Play today's episode"_s, "Close player");
}

TEST_F(FocusReturnTest, ClosingThePlayerOpenedFromAListRowGivesTheKeyboardBackToThatRow)
{
    answerToday();
    endSplash();
    ASSERT_TRUE(ScreenReader::press(accessibleItem(u"Daily"_s)));
    // Two episodes, of which the second is played: giving the keyboard to the first row by default
    // would not pass.
    FeedItemSpec first;
    first.guid = u"daily-1"_s;
    FeedItemSpec second;
    second.guid = u"daily-2"_s;
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(u"Daily"_s, {first, second})));
    // The button's name is taken from the row's own data, so the test does not depend on how it is
    // worded.
    const QString play = radio.catalogue()->dailyList()->rows().at(1).toMap().value(u"playName"_s).toString();
    pressWithKey(play, QAccessible::Button);
    loadEpisode(second);
    expectFocusLeft(play);

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_FALSE(radio.shell()->playerview()->visible());
    expectFocusOn(play, "Escape from the player");
}

TEST_F(FocusReturnTest, FOneAndTheQuestionMarkListTheKeysAndEscapeGivesTheKeyboardBack)
{
    answerToday();
    endSplash();
    struct Case
    {
        const char* where;
        std::function<void()> open;
        QString opener;
        QAccessible::Role role;
    };
    // The player's case comes last because it opens the player, which would cover the tabs that
    // the first two need.
    const std::vector<Case> cases = {
        {"F1 on a tab", [&] { QTest::keyClick(window, Qt::Key_F1); }, u"Archive"_s, QAccessible::PageTab},
        {"? on a tab", [&] { QTest::keyClick(window, '?'); }, u"Today"_s, QAccessible::PageTab},
        {"? in the player", [&] { QTest::keyClick(window, '?'); }, u"Position"_s, QAccessible::Slider},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The slider is the one opener that lies in the player, so its role tells that the player
        // has to be opened first.
        if (c.role == QAccessible::Slider) {
            openToday();
            // In place, the panel puts the keyboard on its play button.
            ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == u"PAUSE"_s; }));
        }
        QQuickItem* opener = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (opener = accessibleItem(c.opener, c.role)) != nullptr; }));
        // Comes after the wait for PAUSE; earlier, the opening panel could still take the keyboard
        // away from the slider.
        opener->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusedName(), c.opener);
        c.open();
        waitForDialog(u"Keys"_s);
        QQuickItem* box = accessibleItem(u"Keys"_s, QAccessible::Dialog);
        ASSERT_NE(box, nullptr);
        // What a screen reader reads of it: every key the window takes.
        const QString told = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
        // Each key is looked for with its colon, as the dialog writes it before the explanation;
        // the order of the entries is left free.
        for (const char* key : {"Space:", "Left, Right:", "Home, End, Page Up, Page Down:", "Ctrl+F:", "Escape:", "Ctrl+Q:",
                                "Tab, Shift+Tab:", "Enter:", "F1, ?:"})
            EXPECT_TRUE(told.contains(QLatin1String(key))) << key << " missing from " << qPrintable(told);
        expectFocusLeft(c.opener);
        QTest::keyClick(window, Qt::Key_Escape);
        expectFocusOn(c.opener, c.where);
        EXPECT_FALSE(dialogs.isActive());
    }
}

TEST_F(FocusReturnTest, ClosingTheSettingsOrADialogOverThemGivesTheKeyboardBackToItsOpener)
{
    answerToday();
    endSplash();
    pressWithKey(u"Settings"_s, QAccessible::PageTab, Qt::Key_Space);
    ASSERT_TRUE(radio.shell()->settingsview()->visible());
    // The check comes after one Tab, so it asks that the next key leads away from the tab, not
    // that opening the settings does so by itself.
    QTest::keyClick(window, Qt::Key_Tab);
    expectFocusLeft(u"Settings"_s);

    const QString help = u"About automatic download"_s;
    pressWithKey(help, QAccessible::Button);
    waitForDialog(u"Auto Download"_s);
    expectFocusLeft(help);
    QTest::keyClick(window, Qt::Key_Escape);
    expectFocusOn(help, "Escape from a help dialog");

    const QString speed = u"Speed control (play faster at the same pitch)"_s;
    pressWithKey(speed, QAccessible::CheckBox, Qt::Key_Space);
    ASSERT_TRUE(dialogs.isActive()) << "the speed question";
    // Return presses the focused button, so the answer is CANCEL only once the keyboard has got
    // there. Speed control then stays off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == u"CANCEL"_s; })) << qPrintable(focusedName());
    QTest::keyClick(window, Qt::Key_Return);
    clock.runPending(); // the answer's handler
    ASSERT_FALSE(dialogs.isActive());
    ASSERT_FALSE(radio.settings()->spToggle()->on());
    expectFocusOn(speed, "CANCEL on the speed question");

    const QString rate = u"Refresh rate: Daily >"_s;
    pressWithKey(rate, QAccessible::Button);
    ASSERT_TRUE(radio.shell()->refreshview()->visible());
    pressWithKey(u"Weekly"_s, QAccessible::Button);
    ASSERT_FALSE(radio.shell()->refreshview()->visible());
    // The button's name includes the chosen rate. It is the same opener as before, now found under
    // "Weekly" instead of "Daily".
    expectFocusOn(u"Refresh rate: Weekly >"_s, "choosing a rate");

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_FALSE(radio.shell()->settingsview()->visible());
    expectFocusOn(u"Settings"_s, "Escape from the settings");
}

TEST_F(FocusReturnTest, WhatNoControlOpenedGivesTheKeyboardToTheTabOfTheScreenShown)
{
    answerToday();
    endSplash();
    // Pressed through the accessible interface, with no keyboard focus put on it, so there is no
    // opener to return to. The tab of the screen shown, here Today, gets the keyboard instead.
    ASSERT_TRUE(ScreenReader::press(accessibleItem(u"CORVANE Radio"_s, QAccessible::Graphic)));
    waitForDialog(u"Device details"_s);
    QTest::keyClick(window, Qt::Key_Escape);
    expectFocusOn(u"Today"_s, "a dialog nobody opened by key");
}

class FocusAfterLoginTest : public FocusReturnTest
{
protected:
    // Starts the app without a stored member, which makes it ask for a login. It is set in the
    // constructor because the fixture's SetUp() comes later.
    FocusAfterLoginTest() { storedMember = false; }
};

TEST_F(FocusAfterLoginTest, AnAcceptedLoginPutsTheKeyboardOnTodaysFirstControl)
{
    answerToday();
    endSplash();
    waitForDialog(u"CORVANE Radio Login"_s);
    ASSERT_TRUE(radio.shell()->loginview()->visible());
    ASSERT_TRUE(dialogs.answer(0, u"listener@corvane.example"_s, u"dawn-7x!"_s));
    clock.runPending();
    const auto& requests = fakes.http.requests();
    // Searched from the newest request backwards and by path, since the login need not be the last
    // request sent.
    const auto login = std::find_if(requests.rbegin(), requests.rend(),
                                    [](const auto& r) { return r.url.path() == Config{}.loginUser; });
    ASSERT_NE(login, requests.rend());
    ASSERT_TRUE(fakes.http.answer(login->id, QByteArray("<member><returnMe>1</returnMe><subscriptions>RAD</subscriptions></member>")));
    ASSERT_FALSE(radio.shell()->loginview()->visible());
    // The login had no opener either, but here the first control of the Today screen is expected
    // and not its tab.
    expectFocusOn(u"Play today's episode"_s, "the login");
}

} // namespace
