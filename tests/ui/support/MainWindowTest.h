#pragma once

#include "AppSingleton.h"
#include "MainWindow.h"
#include "app/CORVANE_Radio_a.h"
#include "platform/qt/DialogHost.h"
#include "support/FakePlatform.h"
#include "ui/support/ScreenReader.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

void qml_register_types_Corvane();

// The real window, loaded offscreen against the doubles and the virtual clock.
class MainWindowTest : public ::testing::Test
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
    }

    QQuickItem* accessibleItem(const QString& name, QAccessible::Role role = QAccessible::PageTab)
    {
        return ScreenReader::find(window, name, role);
    }

    FakePlatform fakes;
    VirtualClock& clock = fakes.clock;
    CORVANE_Radio_a radio{fakes.platform, Config{}};
    DialogHost dialogs{clock};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};
