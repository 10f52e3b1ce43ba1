#pragma once

#include "AppSingleton.h"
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
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Main.qml")));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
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
