#include "ui/support/MainWindowTest.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class ShellTest : public MainWindowTest
{
protected:
    QImage grab()
    {
        QCoreApplication::processEvents();
        return window->grabWindow();
    }
};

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

    clock.advance(3999);
    EXPECT_TRUE(radio.shell()->splash()->visible());
    clock.advance(1);
    EXPECT_FALSE(radio.shell()->splash()->visible());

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

TEST_F(ShellTest, DialogHostShowsAPostedDialogAndReportsTheButton)
{
    clock.advance(4000);
    int dismissed = 0;
    dialogs.showConfirm(QStringLiteral("No Connection Found!"), QStringLiteral("You are offline."), QStringLiteral("OK"),
                        [&] { ++dismissed; });
    clock.runPending();
    QQuickItem* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = accessibleItem(QStringLiteral("No Connection Found!"), QAccessible::Dialog)); }));
    QQuickItem* ok = accessibleItem(QStringLiteral("OK"), QAccessible::Button);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    clock.runPending();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(dialogs.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("No Connection Found!"), QAccessible::Dialog); }));
}

} // namespace
