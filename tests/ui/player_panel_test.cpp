#include "AppSingleton.h"
#include "MainWindow.h"
#include "app/CORVANE_Radio_a.h"
#include "platform/qt/DialogHost.h"
#include "player/SoundChannel.h"
#include "support/FakePlatform.h"
#include "support/FeedXml.h"
#include "ui/support/ScreenReader.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

void qml_register_types_Corvane();

namespace {

// The player panel in the real window, playing today's ten-minute episode.
class PlayerPanelUiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qml_register_types_Corvane(); }

    void SetUp() override
    {
        AppSingleton::setInstance(&radio);
        DialogSingleton::setInstance(&dialogs);
        window = loadMainWindow(engine, radio, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
        fakes.clock.advance(4000);
        radio.playToday();
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
        FakeAudioSource& source = fakes.audioSources.last();
        source.setDecodedLength(Frames::fromMs(600'000));
        source.open();
        source.progress(100, 100);
        source.complete();
        ASSERT_TRUE(radio.player()->playing());
        fakes.clock.advance(1000); // a tick gives the slider its length
        slider = ScreenReader::find(window, QStringLiteral("Position"), QAccessible::Slider);
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isEnabled() && slider->property("to").toDouble() >= 600; }));
        // The panel has slid into place.
        QQuickItem* panel = ScreenReader::find(window, QStringLiteral("Player"), QAccessible::Pane);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->y() == 0; }));
    }

    [[nodiscard]] double positionSeconds() const { return radio.player()->soundChannel()->position() / 1000.0; }
    [[nodiscard]] QPoint onSlider(double share) const
    {
        return slider->mapToScene(QPointF(slider->width() * share, slider->height() / 2)).toPoint();
    }

    FakePlatform fakes;
    CORVANE_Radio_a radio{fakes.platform, Config{}};
    DialogHost dialogs{fakes.clock};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QQuickItem* slider = nullptr;
};

TEST_F(PlayerPanelUiTest, DraggingTheSliderSeeksWhereItIsLetGo)
{
    ASSERT_LT(positionSeconds(), 5);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onSlider(0.1));
    for (const double share : {0.2, 0.35, 0.5})
        QTest::mouseMove(window, onSlider(share));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onSlider(0.5));
    EXPECT_NEAR(positionSeconds(), 300, 30) << "the sound goes on from the middle";
    EXPECT_TRUE(radio.player()->playing());
    fakes.clock.advance(1000);
    EXPECT_NEAR(radio.player()->controls()->slide()->value(), 301, 30) << "the next tick shows the new place";
}

TEST_F(PlayerPanelUiTest, TheArrowKeysSkipFifteenSeconds)
{
    slider->forceActiveFocus();
    const double before = positionSeconds();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_NEAR(positionSeconds(), before + 15, 1.5);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_NEAR(positionSeconds(), before, 1.5);
}

} // namespace
