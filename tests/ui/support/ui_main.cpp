#include <QAccessible>
#include <QGuiApplication>
#include <gtest/gtest.h>

// The UI tests' program: a GUI application with accessibility on, offscreen
// unless told otherwise (also when the build lists the tests, where no display may exist).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QAccessible::setActive(true);
    return RUN_ALL_TESTS();
}
