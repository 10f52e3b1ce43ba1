/*
 * Exercises the main window from the outside, by keys, mouse clicks and accessible presses, and
 * checks both the scene and the radio object behind it. The first test builds platform, radio,
 * singletons and QML engine by hand because it needs the real screen service; the others use the
 * shared fixture. Those bring the app past the splash with today's feed answered before they look
 * up items. Playback time moves through a fake clock, while rendering and dialogs are waited for
 * with the event loop.
 */
#include "AppSingleton.h"
#include "MainWindow.h"
#include "app/CORVANE_Radio_a.h"
#include "platform/qt/DialogHost.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/PositionTable.h"
#include "storage/datamanager.h"
#include "support/FakePlatform.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"
#include "ui/support/MainWindowTest.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Qt's build generates this registration function for the QML module Corvane; naming it in a call
// also keeps a static library's copy in the linked program.
void qml_register_types_Corvane();

namespace {

// The window as the app's composition root loads it, on the real screen service.
TEST(MainWindow, TheAppSizesItsFontsForItsWindowNotForTheMonitor)
{
    qml_register_types_Corvane();
    FakePlatform fakes;
    QtScreen screen;
    // The entries are matched to Platform's members by position, so one added or moved there has
    // to be followed here.
    Platform platform{fakes.clock,   fakes.http,       fakes.downloader,   fakes.storage, screen,
                      fakes.secureStore, fakes.device, fakes.mail,         fakes.browser, fakes.audioSources,
                      fakes.audioOutput, fakes.stretchers, &QtSqlDatabase::open, [] {},
                      fakes.audioProbe};
    CORVANE_Radio_a radio{platform, Config{}};
    DialogHost dialogs{fakes.clock};
    AppSingleton::setInstance(&radio);
    DialogSingleton::setInstance(&dialogs);
    // Declared last so that it is destroyed first: the QML it loads can reach radio and dialogs,
    // whose addresses the singletons were given just above. Both are set before the load, when
    // bindings are first evaluated.
    QQmlApplicationEngine engine;

    QQuickWindow* window = loadMainWindow(engine, radio, &screen);
    ASSERT_NE(window, nullptr);
    const int monitor = QGuiApplication::primaryScreen()->size().height();
    // With equal heights the font sizes for window and monitor would be equal too, and the last
    // check could not tell which one was used.
    ASSERT_NE(window->height(), monitor) << "the check needs a window of its own height";
    EXPECT_EQ(radio.fonts()->titlefont(), fontSize(window->height(), 37));
    EXPECT_EQ(radio.fonts()->BodyFont(), fontSize(window->height(), 44));
    EXPECT_NE(radio.fonts()->titlefont(), fontSize(monitor, 37));
}

TEST_F(MainWindowTest, FeedMarkupReadsAsCleanText)
{
    FeedItemSpec item;
    item.title = QStringLiteral("Rain in <span class=\"place\">Leeds</span>");
    item.description = QStringLiteral("<p>Headlines &amp; more</p><img src=\"http://127.0.0.1:9/x.png\"><p>&quot;quoted&quot;</p>");
    answerToday(item);
    endSplash();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenReader::find(window, QStringLiteral("Rain in Leeds"), QAccessible::StaticText); }));
    // The image leaves nothing behind, the entities become characters and the paragraph break
    // becomes a blank line, hence the two newlines.
    EXPECT_NE(ScreenReader::find(window, QStringLiteral("Headlines & more\n\n\"quoted\""), QAccessible::StaticText), nullptr)
        << qPrintable(radio.today()->todayDescription()->text());
}

TEST_F(MainWindowTest, ALongTodayTitleTakesFourLinesAndIsReadWhole)
{
    FeedItemSpec item;
    QStringList words;
    // Four hundred words overflow the four lines, so the title is cut on screen; finding it below
    // by the full text shows that its accessible name is not.
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("headline%1").arg(i);
    item.title = words.join(u' ');
    answerToday(item);
    endSplash();
    QQuickItem* title = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (title = ScreenReader::find(window, item.title, QAccessible::StaticText)); }));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Description), item.title);
    EXPECT_EQ(title->property("lineCount").toInt(), 4);
    EXPECT_TRUE(title->property("truncated").toBool());
    QQuickItem* play = ScreenReader::find(window, QStringLiteral("Play today's episode"), QAccessible::Button);
    ASSERT_NE(play, nullptr);
    // The screen's column lays out in a frame's polish.
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    // Asks for a frame, which a scene at rest would not draw by itself; the spy already listens,
    // so the frame cannot be missed.
    window->update();
    ASSERT_TRUE(frames.wait());
    EXPECT_LT(play->mapToScene(QPointF(0, play->height())).y(), window->height()) << "PLAY stays in the first view";
}

TEST_F(MainWindowTest, TheTodayScreenSaysWhatWasHeardOfTodaysEpisode)
{
    // Kept before the feed arrives, so the screen can count it in from the start. Heard are 200 of
    // 600 seconds; the 400 left are 6 minutes 40 seconds, told as 7 minutes.
    PositionTable(radio.database().connection()).keep(QStringLiteral("DBD-20261223"), 200'000, 600'000);
    answerToday();
    endSplash();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenReader::find(window, QStringLiteral("7 minutes left"), QAccessible::StaticText); }));
    EXPECT_EQ(radio.today()->todayHeard()->text(), QStringLiteral("7 min left"));

    openToday();
    // Twenty seconds before the end of the 600; the 21 seconds that follow carry playback past it.
    radio.player()->setPosition(580'000);
    clock.advance(21'000);
    EXPECT_EQ(radio.today()->todayHeard()->text(), QStringLiteral("Played")) << "heard to its end while the screen was away";
}

TEST_F(MainWindowTest, ATabThatCannotBePressedReadsAsDisabledAndTakesNoInput)
{
    answerToday();
    endSplash();
    QQuickItem* downloads = ScreenReader::find(window, QStringLiteral("Downloads"), QAccessible::PageTab);
    ASSERT_NE(downloads, nullptr);
    ScreenReader::press(downloads); // nothing downloaded: the visit disables the tab
    ASSERT_FALSE(radio.shell()->but1()->enabled());
    EXPECT_FALSE(downloads->isEnabled()) << "no tap, key or focus reaches it";
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(downloads);
    EXPECT_TRUE(read->state().disabled);
    EXPECT_TRUE(read->actionInterface()->actionNames().isEmpty()) << "nothing to press";
    QAccessibleInterface* today = QAccessible::queryAccessibleInterface(ScreenReader::find(window, QStringLiteral("Today"), QAccessible::PageTab));
    EXPECT_FALSE(today->state().disabled);
    EXPECT_TRUE(today->state().checked);
    EXPECT_EQ(today->parent()->role(), QAccessible::PageTabList) << "the tab sits in the tab bar";
    // Puts the mode on today first, so that a tap which did reach Downloads could show as a change
    // of mode.
    ScreenReader::press(ScreenReader::find(window, QStringLiteral("Today"), QAccessible::PageTab));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, downloads->mapToScene(QPointF(5, 5)).toPoint());
    EXPECT_EQ(radio.state().mode, ScreenMode::today) << "a tap on it does nothing";
}

TEST_F(MainWindowTest, ADoubleTapOnTheLogoShowsTheDeviceDetails)
{
    answerToday();
    endSplash();
    QQuickItem* logo = ScreenReader::find(window, QStringLiteral("CORVANE Radio"), QAccessible::Graphic);
    ASSERT_NE(logo, nullptr);
    const QPoint centre = logo->mapToScene(QPointF(logo->width() / 2, logo->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(fakes.device.dialogs().current(), nullptr) << "one tap is not enough";
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_NE(fakes.device.dialogs().current(), nullptr);
    EXPECT_EQ(fakes.device.dialogs().current()->title, QStringLiteral("Device details"));
    // The first dialog is answered before the press, so that a dialog found afterwards is the
    // press's own.
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("Close")));
    ASSERT_TRUE(ScreenReader::press(logo)) << "a screen reader reaches it by its press";
    EXPECT_NE(fakes.device.dialogs().current(), nullptr);
}

TEST_F(MainWindowTest, EscapeClosesTheTopPanelButNeverTheWindowAndCtrlQQuits)
{
    answerToday();
    endSplash();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Escape on a screen leaves the app running";
    EXPECT_EQ(fakes.quitRequests, 0);

    radio.shiftSettings();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(radio.shell()->settingsview()->visible()) << "Escape closes the settings panel";
    EXPECT_FALSE(radio.shell()->but2()->selected());
    EXPECT_TRUE(window->isVisible());

    openToday();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(radio.shell()->playerview()->visible()) << "and the player panel";
    EXPECT_TRUE(window->isVisible());

    // The count of exactly one also shows that none of the Escapes above asked to quit.
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(fakes.quitRequests, 1);
}

TEST_F(MainWindowTest, SpacePlaysAndPausesInThePlayerAndTheArrowsWalkTheTabs)
{
    playToday();
    ASSERT_TRUE(radio.player()->playing());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(radio.player()->playing()) << "Space pauses";
    EXPECT_TRUE(radio.player()->controls()->resumeBtn()->visible());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(radio.player()->playing()) << "and resumes";
    // The tabs are tried with the player closed, as a covered item takes no focus.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_FALSE(radio.shell()->playerview()->visible());

    QQuickItem* today = accessibleItem(QStringLiteral("Today"));
    today->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(accessibleItem(QStringLiteral("Daily"))->hasActiveFocus());
    // From Daily the first Left returns to Today and the second moves on to Settings.
    QTest::keyClick(window, Qt::Key_Left);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_TRUE(accessibleItem(QStringLiteral("Settings"))->hasActiveFocus());
}

TEST_F(MainWindowTest, WhatAPanelOrADialogCoversTakesNoFocusOrKey)
{
    answerToday();
    endSplash();
    QQuickItem* play = accessibleItem(QStringLiteral("Play today's episode"), QAccessible::Button);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isEnabled());
    radio.shiftSettings();
    EXPECT_FALSE(play->isEnabled()) << "today's PLAY is out of reach under the settings panel";
    // shiftSettings toggles the panel: this second call closes it and gives PLAY back.
    radio.shiftSettings();
    EXPECT_TRUE(play->isEnabled());

    // A dialog takes the keys while it shows; afterwards they work again.
    dialogs.showConfirm(QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("OK"), [] {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !play->isEnabled(); }));
    // Opens the settings under the dialog, so that Escape has two things it could close: the first
    // press has to end the dialog, the second the panel.
    radio.shiftSettings();
    QTest::keyClick(window, Qt::Key_Escape); // the dialog's
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.property("active").toBool(); })) << "Escape answers the dialog";
    QTest::keyClick(window, Qt::Key_Escape); // now the window's: it closes the settings panel
    EXPECT_FALSE(radio.shell()->settingsview()->visible());
}

} // namespace
