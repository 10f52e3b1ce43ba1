#include <QCoreApplication>
#include <gtest/gtest.h>

// Every test program gets an application object, so that Qt's event loop,
// networking and timers are available to the integration tests.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
