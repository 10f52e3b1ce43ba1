#pragma once

#include "AppSingleton.h"
#include "MainWindow.h"
#include "app/CORVANE_Radio_a.h"
#include "platform/qt/DialogHost.h"
#include "platform/qt/QtScreen.h"
#include "support/FakePlatform.h"
#include "support/FeedXml.h"
#include "ui/support/ScreenReader.h"
#include "ui/support/WindowDialogsDevice.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

void qml_register_types_Corvane();

// The real window, loaded offscreen against the doubles and the virtual clock.
class MainWindowTest : public ::testing::Test
{
public:
    // A window whose size is the app's screen, as in the app itself; otherwise the doubles' screen.
    explicit MainWindowTest(bool screenIsWindow = false) : screenIsWindow(screenIsWindow) {}
    static void SetUpTestSuite() { qml_register_types_Corvane(); }

    void SetUp() override
    {
        AppSingleton::setInstance(&radio);
        DialogSingleton::setInstance(&dialogs);
        if (storedMember) {
            fakes.secureStore.setItem(QStringLiteral("uname"), "listener@corvane.example");
            fakes.secureStore.setItem(QStringLiteral("pword"), "dawn-7x!");
        }
        window = loadMainWindow(engine, radio, screenIsWindow ? &windowScreen : nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (storedMember)
            acceptMemberCheck();
    }

    // The stored member's start-up check is answered: accepted, with the radio subscription.
    void acceptMemberCheck()
    {
        clock.runPending();
        const auto& requests = fakes.http.requests();
        const auto check = std::find_if(requests.rbegin(), requests.rend(),
                                        [](const auto& r) { return r.url.path() == Config{}.memberCheck; });
        ASSERT_NE(check, requests.rend());
        ASSERT_TRUE(fakes.http.answer(check->id, QByteArray("<member><returnMe>1</returnMe><subscriptions>RAD</subscriptions></member>")));
        clock.runPending();
    }

    // The last request for today's feed; 0 when none went out.
    [[nodiscard]] auto todayRequestId() const
    {
        const auto& requests = fakes.http.requests();
        const auto today = std::find_if(requests.rbegin(), requests.rend(),
                                        [](const auto& r) { return r.url.path() == Config{}.todayFeed; });
        return today == requests.rend() ? decltype(today->id){} : today->id;
    }
    // Answers the last request for today's feed with today's episode.
    void answerToday(const FeedItemSpec& item = {}) { ASSERT_TRUE(fakes.http.answer(todayRequestId(), todayFeedXml(item))); }
    void endSplash() { clock.advance(4000); }
    // Opens today's ten-minute episode in the player, loaded in full.
    void openToday()
    {
        radio.playToday();
        loadEpisode();
    }
    // The lookup of the episode asked for last is answered with this ten-minute episode, which opens in the player, loaded in full.
    void loadEpisode(const FeedItemSpec& item = {})
    {
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml(item)));
        FakeAudioSource& source = fakes.audioSources.last();
        source.setDecodedLength(Frames::fromMs(600'000));
        source.open();
        source.progress(100, 100);
        source.complete();
        ASSERT_TRUE(radio.shell()->playerview()->visible());
    }
    // The window past its splash, with today's episode open in the player.
    void playToday()
    {
        answerToday();
        endSplash();
        openToday();
    }
    QQuickItem* accessibleItem(const QString& name, QAccessible::Role role = QAccessible::PageTab)
    {
        return ScreenReader::find(window, name, role);
    }

    // Most tests start as a member whose login is stored; a login test starts without.
    bool storedMember = true;
    const bool screenIsWindow;
    FakePlatform fakes;
    VirtualClock& clock = fakes.clock;
    // The app's dialogs go to the fake's record unless a test shows them in the window.
    WindowDialogsDevice device{fakes.device};
    QtScreen windowScreen;
    Platform platform = withDevice(screenIsWindow ? fakes.on(windowScreen) : fakes.platform, device);
    CORVANE_Radio_a radio{platform, Config{}};
    DialogHost dialogs{clock};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};
