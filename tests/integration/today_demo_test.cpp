/*
 * Runs the app object against a demo publisher in a child process, with real HTTP, downloader,
 * clock and database opener, and fakes for the device side. The publisher's log is cleared before
 * the app exists, so the request counts cover the app alone. The test then waits for the title,
 * checks the state behind it, and reads the log back to see which requests were made.
 */
#include "app/CORVANE_Radio_a.h"
#include "platform/Platform.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtSqlDatabase.h"
#include "support/DemoPublisher.h"
#include "support/FakePlatform.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The app's logic on the real network stack and clock, against the demo publisher.
TEST(TodayAgainstTheDemoPublisher, AnOnlineStartShowsTodaysTitle)
{
    // Today is pinned for the publisher: the title names the day it is worked out for.
    DemoPublisher publisher({QStringLiteral("--today"), QStringLiteral("2028-02-29")});
    // Stops the test before empty addresses reach the config. The failure is printed as its
    // number, such as 3 for NoAddresses.
    ASSERT_TRUE(publisher.isRunning()) << int(publisher.failure());
    publisher.clearRequestLog();

    FakePlatform fakes;
    QtClock clock;
    QtHttpClient http;
    QtDownloader downloader;
    Platform platform{clock, http, downloader, fakes.storage, fakes.screen, fakes.secureStore, fakes.device,
                      fakes.mail, fakes.browser, fakes.audioSources, fakes.audioOutput, fakes.stretchers, &QtSqlDatabase::open, [] {},
                      fakes.audioProbe};
    Config config;
    config.feedServerBase = publisher.feedBase();
    config.memberServerBase = publisher.memberBase();
    CORVANE_Radio_a radio(platform, config);
    radio.init();

    // qWaitFor() keeps the event loop running, so the replies can come in while the test waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !radio.today()->playlabel3()->text().isEmpty(); }, 10000));
    EXPECT_TRUE(radio.today()->playlabel3()->text().startsWith(QStringLiteral("Tuesday 29 February: ")))
        << qPrintable(radio.today()->playlabel3()->text());
    EXPECT_EQ(radio.episodes().todayGUID, QStringLiteral("DBD-20280229"));
    EXPECT_EQ(radio.episodes().chosenPodcast.mymaintitle(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
    EXPECT_FALSE(radio.state().isBusy);

    int todayRequests = 0;
    for (const QString& line : publisher.requestLog())
        todayRequests += line.contains(QStringLiteral("/RSS/radio/podcast/today")) ? 1 : 0;
    // Exactly one: a start that asked for today's feed twice would fail here.
    EXPECT_EQ(todayRequests, 1);

    // Playing looks the episode up once more by its GUID.
    radio.playToday();
    const QString lookup = QStringLiteral("/RSS/radio/podcast/guid/") + radio.episodes().todayGUID;
    // Each poll fetches the log again. The lines are joined because contains() on a list matches
    // whole entries, not parts of them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return publisher.requestLog().join(u'\n').contains(lookup); }, 10000));
}

} // namespace
