#include "platform/doubles/VirtualClock.h"
#include "platform/qt/QtReachability.h"
#include "platform/qt/QtReachabilityMonitor.h"
#include "support/FakeNetworkManager.h"
#include "support/PrivateSessionBus.h"

#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Reach = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

constexpr uint ConnectedGlobal = 70;
constexpr uint ConnectedSite = 60; // a network, but no way to the internet
constexpr uint Disconnected = 20;
constexpr int WaitMs = 5000;

// Qt's network information is loaded once per process and talks to the
// system bus it found then, so one private bus stands in for the system bus,
// with the fake NetworkManager on it, for the whole program.
class ReachabilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bus = new PrivateSessionBus;
        s_nm = new FakeNetworkManager;
        if (!s_bus->start())
            return;
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", s_bus->address().toUtf8());
        if (s_nm->start(s_bus->address()))
            s_loaded = QNetworkInformation::loadBackendByName(u"networkmanager");
    }

    static void TearDownTestSuite()
    {
        delete s_nm;
        delete s_bus;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_loaded) << "the fake NetworkManager did not start or Qt did not take it";
        // Every test starts connected over Ethernet, as the fake starts. Only
        // what differs is set again: Qt 6.4 can apply an announcement that
        // changes nothing after a later one that does, and undo it.
        const QNetworkInformation* info = QNetworkInformation::instance();
        if (info->reachability() != Reach::Online) {
            ASSERT_TRUE(s_nm->setState(ConnectedGlobal));
        }
        if (info->transportMedium() != Medium::Ethernet) {
            ASSERT_TRUE(s_nm->setPrimary(FakeNetworkManager::Medium::Ethernet));
        }
        ASSERT_TRUE(systemSays(Reach::Online, Medium::Ethernet));
        reachability = std::make_unique<QtReachability>(clock);
        reachability->setChangedHandler([this] { ++events; });
    }

    // Waits until Qt's network information has taken in what the fake announced.
    [[nodiscard]] static bool systemSays(Reach reach, Medium medium)
    {
        const QNetworkInformation* info = QNetworkInformation::instance();
        return QTest::qWaitFor(
            [&] { return info->reachability() == reach && info->transportMedium() == medium; }, WaitMs);
    }

    void settle() { clock.advance(QtReachabilityMonitor::DefaultSettleMs); }

    VirtualClock clock;
    std::unique_ptr<QtReachability> reachability;
    int events = 0;

    static inline PrivateSessionBus* s_bus = nullptr;
    static inline FakeNetworkManager* s_nm = nullptr;
    static inline bool s_loaded = false;
};

TEST_F(ReachabilityTest, NetworkManagerDecides)
{
    EXPECT_EQ(reachability->backendName(), QStringLiteral("networkmanager"));
    EXPECT_TRUE(reachability->isReachable());
}

TEST_F(ReachabilityTest, LosingAndRegainingTheNetworkGiveOneEventEach)
{
    ASSERT_TRUE(s_nm->setState(Disconnected));
    ASSERT_TRUE(systemSays(Reach::Disconnected, Medium::Ethernet));
    EXPECT_EQ(events, 0) << "still settling";
    settle();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(reachability->isReachable()) << "NetworkManager's answer counts, whatever the route tables say";

    ASSERT_TRUE(s_nm->setState(ConnectedGlobal));
    ASSERT_TRUE(systemSays(Reach::Online, Medium::Ethernet));
    settle();
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(reachability->isReachable());
}

TEST_F(ReachabilityTest, ABurstOfStateChangesGivesOneEvent)
{
    // Two steps down, both unreachable: Qt 6.4 may apply back-to-back
    // announcements in either order, and either way the answer is the same.
    QSignalSpy changes(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged);
    ASSERT_TRUE(s_nm->setState(ConnectedSite));
    ASSERT_TRUE(s_nm->setState(Disconnected));
    ASSERT_TRUE(QTest::qWaitFor([&changes] { return changes.count() == 2; }, WaitMs)) << "Qt passed on both steps";

    settle();
    clock.advance(10 * QtReachabilityMonitor::DefaultPollMs);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(reachability->isReachable());
}

TEST_F(ReachabilityTest, NetworkManagersOwnStateCountsWhenQtHasNotTakenItInYet)
{
    // Qt's view lags (no event has been handled since the change): the next
    // look asks NetworkManager itself.
    ASSERT_TRUE(s_nm->setState(Disconnected));
    clock.advance(QtReachabilityMonitor::DefaultPollMs);
    settle();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(reachability->isReachable());
    // Qt catches up, so the next test starts from what the fake says.
    EXPECT_TRUE(systemSays(Reach::Disconnected, Medium::Ethernet));
}

TEST_F(ReachabilityTest, SwitchingNetworksWhileOnlineIsAChange)
{
    ASSERT_TRUE(s_nm->setPrimary(FakeNetworkManager::Medium::WiFi));
    ASSERT_TRUE(systemSays(Reach::Online, Medium::WiFi));
    settle();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(reachability->isReachable());
}

} // namespace
