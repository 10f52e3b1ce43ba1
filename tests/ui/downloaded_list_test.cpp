/*
 * Shows the downloaded list alone in a small QML window, with a real radio object behind it and
 * doubles for the platform. SetUp() stores two bookmarks, loads them into the catalogue and binds
 * the list to it through the App singleton. The tests then press a row's buttons and follow the
 * effect both ways: into the dialogs, the selection and the chosen episode, and back into what the
 * rows show and read out. Changes that the list draws later are waited for with QTest::qWaitFor.
 */
#include "AppSingleton.h"
#include "app/CORVANE_Radio_a.h"
#include "storage/PositionTable.h"
#include "storage/datamanager.h"
#include "support/FakePlatform.h"
#include "ui/support/ScreenReader.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// Registers the QML types of the Corvane module; it has to run before an engine loads anything
// that imports it.
void qml_register_types_Corvane();

namespace {

// The rows differ in guid and title only, so in names built from title and date it is the title
// that tells them apart.
BookmarkRow bookmark(const QString& guid, const QString& title)
{
    BookmarkRow row;
    row.guid = guid;
    row.title = title;
    row.maintitle = QStringLiteral("Fireside");
    row.pubDateFormatted = QStringLiteral("Friday, December 18, 2026");
    row.durationFormatted = QStringLiteral("02:30");
    row.link = QStringLiteral("http://127.0.0.1:8390/audio/fir-1.mp4");
    row.chapterStartString = QStringLiteral("0~60");
    return row;
}

// The downloaded list on its own, in a window, against the doubles.
class DownloadedListUiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qml_register_types_Corvane(); }

    void SetUp() override
    {
        // Set before the QML loads, because its binding reads App.catalogue at once.
        AppSingleton::setInstance(&radio);
        fakes.screen.setResolution(QSize(405, 600)); // the window is the screen on a desktop
        radio.database().addBookmark(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
        // The two spaces are deliberate: the accessible names read them as one, while the delete
        // dialog quotes the title as stored.
        radio.database().addBookmark(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Another  talk")));
        // Copies the stored bookmarks into the catalogue's list, so it comes after both have been
        // added.
        radio.loadBookMarks();
        ASSERT_EQ(radio.catalogue()->bookmarkList()->rows().size(), 2);

        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Window\nimport Corvane\n"
                                          "Window { width: 405; height: 600; visible: true; color: Theme.night\n"
                                          "  DownloadedList { anchors.fill: parent; list: App.catalogue.bookmarkList } }"));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Looks once and gives null when nothing matches; what appears later has to be wrapped in
    // qWaitFor.
    QQuickItem* accessibleItem(const QString& name, QAccessible::Role role) { return ScreenReader::find(window, name, role); }
    // A failed ASSERT in here leaves only this helper, and the test itself goes on.
    static void press(QQuickItem* button) { ASSERT_TRUE(ScreenReader::press(button)); }

    // The order of these members matters: the radio is built on the fakes, and the engine,
    // destroyed before both, takes its QML objects down while the radio they are bound to still
    // exists. The engine owns the window.
    FakePlatform fakes;
    CORVANE_Radio_a radio{fakes.platform, Config{}};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(DownloadedListUiTest, EachRowIsReadWithItsTitleAndItsButtonsAreNamedForIt)
{
    const QString date = QStringLiteral("Friday, December 18, 2026");
    EXPECT_NE(accessibleItem(QStringLiteral("Downloaded podcasts"), QAccessible::List), nullptr);
    EXPECT_NE(accessibleItem(QStringLiteral("Talk, ") + date, QAccessible::ListItem), nullptr);
    EXPECT_NE(accessibleItem(QStringLiteral("Another talk, ") + date, QAccessible::ListItem), nullptr);
    for (const QString& title : {QStringLiteral("Talk"), QStringLiteral("Another talk")}) {
        // The row's full name with the action in front, such as "Play Talk, Friday, December 18,
        // 2026", so that buttons of different rows sound different.
        EXPECT_NE(accessibleItem(QStringLiteral("Play ") + title + QStringLiteral(", ") + date, QAccessible::Button), nullptr);
        EXPECT_NE(accessibleItem(QStringLiteral("Delete ") + title + QStringLiteral(", ") + date, QAccessible::Button), nullptr);
    }
    EXPECT_NE(accessibleItem(QStringLiteral("Talk"), QAccessible::StaticText), nullptr);
}

TEST_F(DownloadedListUiTest, TheDeleteButtonAsksAboutItsRowAndThePlayButtonPlaysIt)
{
    QQuickItem* deleteSecond = accessibleItem(QStringLiteral("Delete Another talk, Friday, December 18, 2026"), QAccessible::Button);
    ASSERT_NE(deleteSecond, nullptr);
    press(deleteSecond);
    ASSERT_NE(fakes.device.dialogs().current(), nullptr);
    EXPECT_EQ(fakes.device.dialogs().current()->message, QStringLiteral("\"Another  talk\""));
    // Asking already selects the row, before any answer: index 1 is the second bookmark.
    EXPECT_EQ(radio.catalogue()->bookmarkList()->selectedIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(QStringLiteral("Loading"), QAccessible::Indicator); }))
        << "the selected row waits";
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("CANCEL")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("Loading"), QAccessible::Indicator); }));

    QQuickItem* playFirst = accessibleItem(QStringLiteral("Play Talk, Friday, December 18, 2026"), QAccessible::Button);
    ASSERT_NE(playFirst, nullptr);
    // A real click in the middle of the button, in window coordinates, so it also fails if
    // something lies over the button. The accessible press used above would not notice that.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      playFirst->mapToScene(QPointF(playFirst->width() / 2, playFirst->height() / 2)).toPoint());
    EXPECT_EQ(radio.episodes().chosenPodcast.myguid(), QStringLiteral("FIR-1"));
    EXPECT_EQ(radio.catalogue()->bookmarkList()->selectedIndex(), 0);
}

TEST_F(DownloadedListUiTest, ARowShowsAndReadsWhatWasHeardOfIt)
{
    PositionTable positions(radio.database().connection());
    // 750 s less 30 s heard leaves 720 s, the 12 minutes expected below. The row's printed 02:30
    // plays no part in that: the length kept with the position counts.
    positions.keep(QStringLiteral("FIR-1"), 30'000, 750'000);
    positions.markPlayed(QStringLiteral("FIR-2"), 150'000);
    radio.showHeard();
    const QString date = QStringLiteral(", Friday, December 18, 2026, ");
    QQuickItem* first = nullptr;
    // Waits for the first row only; the checks after it look once, as showHeard() covers both
    // rows.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        first = accessibleItem(QStringLiteral("Talk") + date + QStringLiteral("12 minutes left"), QAccessible::ListItem);
        return first != nullptr;
    }));
    EXPECT_NE(accessibleItem(QStringLiteral("Another talk") + date + QStringLiteral("Played"), QAccessible::ListItem), nullptr);
    EXPECT_NE(accessibleItem(QStringLiteral("02:30  ·  12 min left"), QAccessible::StaticText), nullptr);
    EXPECT_NE(accessibleItem(QStringLiteral("02:30  ·  Played"), QAccessible::StaticText), nullptr);
    ASSERT_NE(first, nullptr);
    const auto* bar = first->findChild<QQuickItem*>(QStringLiteral("heardBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // 30'000 of 750'000 is 0.04 of the row's width; the tolerance accepts 0.02 to 0.06.
    EXPECT_NEAR(bar->width() / first->width(), 0.04, 0.02) << "a twenty-fifth heard";
}

TEST_F(DownloadedListUiTest, DeletingADownloadRedrawsOnlyItsRow)
{
    const QString first = QStringLiteral("Talk, Friday, December 18, 2026");
    // A QPointer turns null when its item is destroyed. A plain pointer could by chance equal the
    // address of a newly made row and let the last check pass.
    QPointer<QQuickItem> kept = accessibleItem(first, QAccessible::ListItem);
    ASSERT_NE(kept, nullptr);
    press(accessibleItem(QStringLiteral("Delete Another talk, Friday, December 18, 2026"), QAccessible::Button));
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("DELETE")));
    // The row leaves the screen some time after the answer, so its going is waited for before the
    // rest is compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !accessibleItem(QStringLiteral("Another talk, Friday, December 18, 2026"), QAccessible::ListItem); }));
    ASSERT_EQ(radio.catalogue()->bookmarkList()->rows().size(), 1);
    EXPECT_EQ(accessibleItem(first, QAccessible::ListItem), kept.data()) << "the remaining row is the same row, not a new one";
}

} // namespace
