/*
 * Checks the window's outer frame: the splash, the tabs, the panels that slide over one another,
 * and the dialog host. Time has two sources here. The virtual clock drives the splash and the
 * posted dialog work, and must be advanced by hand, while slides and focus changes run in the real
 * event loop and are awaited with qWaitFor. The tests therefore check the radio's state at once,
 * but wait for what the accessible tree or the keyboard focus shows.
 */
#include "ui/support/MainWindowTest.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSet>

#include <functional>
#include <gtest/gtest.h>

namespace {

class ShellTest : public MainWindowTest
{
protected:
    QImage grab()
    {
        // Handles pending events first, so that the picture shows the changes made just before the
        // call.
        QCoreApplication::processEvents();
        return window->grabWindow();
    }
    // The pane a screen reader finds by this name, once it has slid into place; null if it never does.
    QQuickItem* inPlace(const QString& pane)
    {
        QQuickItem* item = nullptr;
        const bool settled = QTest::qWaitFor([&] {
            item = accessibleItem(pane, QAccessible::Pane);
            return item && item->x() == 0 && item->y() == 0;
        });
        // On a timeout item may still point to a pane that is found but out of place, so null is
        // returned instead.
        return settled ? item : nullptr;
    }
    [[nodiscard]] QString focusedName() const
    {
        // Without a focused item, or without an accessible interface for it, the name is empty,
        // which lets callers poll this while focus is moving.
        QAccessibleInterface* a = window->activeFocusItem() ? QAccessible::queryAccessibleInterface(window->activeFocusItem()) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    void click(QQuickItem* item)
    {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};

// Samples every fourth pixel in both directions, enough to tell a drawn picture from a blank one:
// a plain fill gives 1, and the splash test asks for more than 20.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST_F(ShellTest, SplashCoversTheWindowForFourSecondsThenTheTabsShow)
{
    const QImage splash = grab();
    ASSERT_FALSE(splash.isNull());
    EXPECT_GT(distinctColours(splash), 20);
    const QString splashName = QStringLiteral("CORVANE Radio is starting");
    EXPECT_NE(accessibleItem(splashName, QAccessible::Pane), nullptr);

    // Brackets the limit from both sides: at 3999 ms the splash must still be up, and 1 ms later,
    // at 4000, it must be gone.
    clock.advance(3999);
    EXPECT_TRUE(radio.shell()->splash()->visible());
    clock.advance(1);
    EXPECT_FALSE(radio.shell()->splash()->visible());

    // The radio's flag has already changed, but the pane leaves the accessible tree some time
    // later, and the next grab must not catch it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(splashName, QAccessible::Pane); }));
    const QImage shell = grab();
    EXPECT_NE(shell, splash);
    EXPECT_GT(distinctColours(shell), 20);
    for (const char* tab : {"Downloads", "Settings", "Today", "Daily", "Fireside", "Archive"})
        EXPECT_NE(accessibleItem(QString::fromLatin1(tab)), nullptr) << tab;
}

TEST_F(ShellTest, SettingsTabOpensAndClosesTheSettingsPanel)
{
    clock.advance(4000);
    QQuickItem* tab = accessibleItem(QStringLiteral("Settings"));
    ASSERT_NE(tab, nullptr);
    // Worked out once and used for both clicks, as the same tab opens and closes the panel.
    const QPoint centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(radio.shell()->settingsview()->visible());
    EXPECT_TRUE(radio.shell()->but2()->selected());
    EXPECT_NE(accessibleItem(QStringLiteral("Settings"), QAccessible::Pane), nullptr) << "the panel shows";

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_FALSE(radio.shell()->settingsview()->visible());
    EXPECT_FALSE(radio.shell()->but2()->selected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("Settings"), QAccessible::Pane); }))
        << "the panel slides away";
}

TEST_F(ShellTest, TheSettingsTabOpensTheSettingsOverThePlayer)
{
    playToday();
    ASSERT_NE(inPlace(QStringLiteral("Player")), nullptr);
    QQuickItem* tab = accessibleItem(QStringLiteral("Settings"));
    ASSERT_NE(tab, nullptr);
    click(tab);
    QQuickItem* settings = inPlace(QStringLiteral("Settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(tab)->state().checked);
    // The player is still open at this point; it must merely be hidden from the screen reader
    // while the settings cover it.
    EXPECT_EQ(accessibleItem(QStringLiteral("PAUSE"), QAccessible::Button), nullptr) << "the player under it is still read";
    // Focus has to stay inside the panel on each of the 8 key presses, otherwise the keyboard
    // would reach controls that are covered.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_TRUE(settings->isAncestorOf(window->activeFocusItem())) << "Tab left the settings after " << i + 1 << " keys";
    }

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(radio.shell()->settingsview()->visible()) << "Escape closes the panel on top";
    EXPECT_TRUE(radio.shell()->playerview()->visible());
    EXPECT_NE(inPlace(QStringLiteral("Player")), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("PAUSE"); }))
        << "the keyboard is not back on the player but on " << qPrintable(focusedName());
    EXPECT_TRUE(radio.player()->playing());

    // A tap on a switch reaches the switch (whose save then closes the player, as every save does).
    click(tab);
    // The click position is taken from the switch's current place, so the panel must have stopped
    // sliding or the click would miss.
    ASSERT_NE(inPlace(QStringLiteral("Settings")), nullptr);
    QQuickItem* autoDownload = accessibleItem(QStringLiteral("Download today's programme when the app opens"), QAccessible::CheckBox);
    ASSERT_NE(autoDownload, nullptr);
    click(autoDownload);
    EXPECT_TRUE(radio.settingsValue().autoDownload) << "the tap did not reach the switch";
}

TEST_F(ShellTest, ThePanelOpenedLastLiesOnTopAndEscapeClosesItFirst)
{
    struct Case
    {
        QString first;
        std::function<void()> openFirst;
        QString second;
        std::function<void()> openSecond;
    };
    const auto settings = [&] { radio.shiftSettings(); };
    // Opening the player sends a lookup and answers the last request, so it can be repeated for
    // the second case that uses it.
    const auto player = [&] { openToday(); };
    const auto login = [&] { radio.openLogin(); };
    const QList<Case> cases{{QStringLiteral("Settings"), settings, QStringLiteral("Player"), player},
                            {QStringLiteral("Player"), player, QStringLiteral("Member login"), login},
                            {QStringLiteral("Member login"), login, QStringLiteral("Settings"), settings}};
    answerToday();
    endSplash();
    for (const Case& c : cases) {
        const QString opened = c.first + QStringLiteral(", then ") + c.second;
        c.openFirst();
        ASSERT_NE(inPlace(c.first), nullptr) << qPrintable(opened);
        c.openSecond();
        ASSERT_NE(inPlace(c.second), nullptr) << qPrintable(opened);
        // Both panels are open now, but the lower one must not be found as a pane until the upper
        // one has closed.
        EXPECT_EQ(accessibleItem(c.first, QAccessible::Pane), nullptr) << qPrintable(opened) << ": the panel under it is read";

        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(c.second, QAccessible::Pane); })) << qPrintable(opened);
        EXPECT_NE(inPlace(c.first), nullptr) << qPrintable(opened) << ": Escape closed the panel under the top one";
        // The second Escape closes the lower panel too, so the next pair starts with none open.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(c.first, QAccessible::Pane); })) << qPrintable(opened);
    }
}

TEST_F(ShellTest, DialogHostShowsAPostedDialogAndReportsTheButton)
{
    clock.advance(4000);
    int dismissed = 0;
    dialogs.showConfirm(QStringLiteral("No Connection Found!"), QStringLiteral("You are offline."), QStringLiteral("OK"),
                        [&] { ++dismissed; });
    // The dialog is posted through the virtual clock and does not appear until pending work is
    // run; the button's callback needs the same after the click.
    clock.runPending();
    QQuickItem* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = accessibleItem(QStringLiteral("No Connection Found!"), QAccessible::Dialog)); }));
    QQuickItem* ok = accessibleItem(QStringLiteral("OK"), QAccessible::Button);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    clock.runPending();
    // Exactly 1 shows that the callback ran and that a single click did not report twice.
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(dialogs.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("No Connection Found!"), QAccessible::Dialog); }));
}

} // namespace
