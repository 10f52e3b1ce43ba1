/*
 * Tests two steps of noticing that the network went away or changed. defaultRouteInterfaces turns
 * the text of the kernel's IPv4 and IPv6 route tables into a sorted list of interface names. The
 * monitor then calls a probe, on a poll or after a hint, waits for the settle time and reports a
 * state that differs from the last one. A virtual clock drives both delays, so nothing happens
 * between calls to advance.
 */
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/QtReachabilityMonitor.h"
#include "platform/qt/QtReachabilityRoutes.h"

#include <gtest/gtest.h>

namespace {

constexpr char Ipv4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr char Ipv4Default[] = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
constexpr char Ipv4Subnet[] = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// Flags 0002 names a gateway but lacks the lowest bit, which marks a route as up; 0003 and 0001
// have it.
constexpr char Ipv4DefaultDown[] = "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
constexpr char Ipv4DefaultOnLoopback[] = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
constexpr char Ipv6Default[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                               "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
constexpr char Ipv6Link[] = "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                            "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n";
// The kernel's "unreachable" default route on loopback, present on machines without IPv6 connectivity.
constexpr char Ipv6Unreachable[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// Unlike the loopback row above, this one has the up bit set and sits on an ordinary interface, so
// neither of those checks can be what drops it.
constexpr char Ipv6RejectOnEth[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201     eth1\n";

// Adds no separator, so each part must bring its own newline.
QByteArray join(std::initializer_list<const char*> parts)
{
    QByteArray out;
    for (const char* p : parts)
        out += p;
    return out;
}

TEST(DefaultRoutes, FindsUsableDefaultRoutesOutsideLoopback)
{
    struct Case
    {
        const char* what;
        QByteArray ipv4;
        QByteArray ipv6;
        QStringList interfaces;
    };
    // An empty list means no usable default route. The row that passes Ipv6Default twice proves
    // that a repeated interface is listed once.
    const Case cases[] = {
        {"IPv4 default route", join({Ipv4Header, Ipv4Default, Ipv4Subnet}), join({Ipv6Unreachable}),
         {QStringLiteral("eth0")}},
        {"only a subnet route", join({Ipv4Header, Ipv4Subnet}), join({Ipv6Link, Ipv6Unreachable}), {}},
        {"default route not up", join({Ipv4Header, Ipv4DefaultDown}), {}, {}},
        {"default route on loopback", join({Ipv4Header, Ipv4DefaultOnLoopback}), {}, {}},
        {"IPv6 only", join({Ipv4Header}), join({Ipv6Link, Ipv6Default}), {QStringLiteral("wlan0")}},
        {"both, sorted and once each", join({Ipv4Header, Ipv4Default}), join({Ipv6Default, Ipv6Default}),
         {QStringLiteral("eth0"), QStringLiteral("wlan0")}},
        {"a reject route is no way out", {}, join({Ipv6RejectOnEth}), {}},
        {"empty tables (no /proc)", {}, {}, {}},
        {"garbage", "x\ny z\n\n", "00000000000000000000000000000000 00\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultRouteInterfaces(c.ipv4, c.ipv6), c.interfaces) << c.what;
}

class MonitorTest : public ::testing::Test
{
protected:
    static constexpr int PollMs = 3000;
    static constexpr int SettleMs = 500;

    // Members are built in this order, and monitor is handed the clock and a probe that reads
    // network, so both must stay above it.
    VirtualClock clock;
    NetworkState network{true, QStringLiteral("eth0")};
    int probes = 0;
    int events = 0;
    QtReachabilityMonitor monitor{clock, [this] {
                                      ++probes;
                                      return network;
                                  },
                                  PollMs, SettleMs};

    void SetUp() override { monitor.setChangedHandler([this] { ++events; }); }
};

// The poll at 3000 ms sees the loss and starts the settle time; the event comes at 3500 ms.
TEST_F(MonitorTest, PollNoticesAChangeAndReportsItOnceSettled)
{
    EXPECT_TRUE(monitor.state().reachable);
    network = {false, {}};
    clock.advance(PollMs);
    EXPECT_EQ(events, 0) << "still settling";
    clock.advance(SettleMs);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(monitor.state().reachable);

    clock.advance(10 * PollMs);
    EXPECT_EQ(events, 1) << "no change, no event";
}

// Hints fall at 0, 50, 100, 150 and 200 ms, and the network drops at 250 ms, after the last of
// them. The event still carries the loss because the state is read again when settling ends. The
// test stops at 750 ms, well before the first poll.
TEST_F(MonitorTest, ABurstOfHintsGivesOneEvent)
{
    for (int i = 0; i < 5; ++i) {
        monitor.hint();
        clock.advance(50);
    }
    network = {false, {}};
    clock.advance(SettleMs);
    EXPECT_EQ(events, 1);
}

// The outage lasts 100 ms of the 500 ms settle time, so the state read at the end equals the one
// already reported.
TEST_F(MonitorTest, AFlapThatSettlesBackGivesNoEvent)
{
    network = {false, {}};
    monitor.hint();
    clock.advance(100);
    network = {true, QStringLiteral("eth0")};
    clock.advance(SettleMs);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(monitor.state().reachable);
}

TEST_F(MonitorTest, SwitchingNetworksWhileReachableIsAChange)
{
    network = {true, QStringLiteral("wlan0")};
    clock.advance(PollMs + SettleMs);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(monitor.state().network, QStringLiteral("wlan0"));
}

// The first change, from reachable to not, gives the one event. After that only the interface name
// differs, which counts for nothing while unreachable, though the same difference is a change
// while reachable.
TEST_F(MonitorTest, UnreachableStatesDoNotDifferByNetwork)
{
    network = {false, QStringLiteral("wlan0")};
    clock.advance(PollMs + SettleMs);
    ASSERT_EQ(events, 1);
    network = {false, QStringLiteral("eth0")};
    clock.advance(PollMs + SettleMs);
    EXPECT_EQ(events, 1);
}

} // namespace
