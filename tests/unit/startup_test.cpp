/*
 * Starts the app against fake network, device, storage, clock and screen services, then checks
 * what start-up leaves behind: requests, dialogs, notification calls, visible views and state.
 * Conditions that start-up reads, such as reachability, device details or stored rows, have to be
 * in the fakes before start() is called. Stored rows and settings are written through a
 * short-lived datamanager on the same fake storage that the app then opens. Two tests start the
 * app repeatedly in a loop, and there the fakes carry over from one pass to the next.
 */
#include "support/AppFixture.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

#include "storage/datamanager.h"

namespace {

using StartupTest = AppFixture;

// 604,800,000 ms. The LL suffix makes the whole product 64-bit, in line with the qint64 clock
// values it is added to.
constexpr qint64 kWeekMs = 7LL * 24 * 3600 * 1000;

TEST_F(StartupTest, OnlineStartSendsExactlyOneTodayRequestAndShowsTheTodayScreen)
{
    CORVANE_Radio_a& radio = start();
    // An ASSERT, because front() and last() below need entries to read. With exactly two requests
    // they also fix the order: announcements first, today second.
    ASSERT_EQ(fakes.http.requests().size(), 2) << "the announcements and today";
    EXPECT_EQ(fakes.http.requests().front().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/announcements"));
    EXPECT_EQ(fakes.http.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/today"));
    EXPECT_TRUE(radio.isConnected());
    EXPECT_EQ(radio.screenMode(), QStringLiteral("online"));
    EXPECT_EQ(radio.state().mode, ScreenMode::today);
    EXPECT_EQ(radio.state().lastmode, ScreenMode::today);
    EXPECT_TRUE(radio.state().isBusy) << "busy until the today feed is handled";
    EXPECT_TRUE(radio.shell()->throbber()->visible());
    EXPECT_TRUE(radio.shell()->but3()->selected());
    EXPECT_FALSE(radio.shell()->playerview()->visible());
    EXPECT_TRUE(dialogTitles().isEmpty());
    EXPECT_TRUE(fakes.device.dialogs().isDark());
    EXPECT_FALSE(radio.shell()->offlineview()->visible());
}

TEST_F(StartupTest, OfflineStartWarnsOnceAndShowsTheDownloadedList)
{
    // Has to precede start(), which is expected to send nothing at all and to open on the bookmark
    // screen instead of today.
    fakes.device.reachability().setReachable(false);
    CORVANE_Radio_a& radio = start();
    EXPECT_TRUE(fakes.http.requests().isEmpty());
    EXPECT_EQ(dialogTitles(), QStringList{QStringLiteral("No Connection Found!")});
    EXPECT_EQ(fakes.device.dialogs().posted().front().message, offlineDescriptionText());
    // Comparing the whole vector checks the count as well as the value: a second vibration would
    // fail here.
    EXPECT_EQ(fakes.device.vibrations(), std::vector<double>{0.5});
    EXPECT_FALSE(radio.isConnected());
    EXPECT_EQ(radio.screenMode(), QStringLiteral("offline"));
    EXPECT_EQ(radio.state().mode, ScreenMode::bookmark);
    // The two modes differ after an offline start: mode has moved to bookmark while lastmode still
    // holds today. Online, both are today.
    EXPECT_EQ(radio.state().lastmode, ScreenMode::today);
    EXPECT_TRUE(radio.shell()->offlineview()->visible());
    // No download yet: the downloaded tab is disabled and the offline notice is all there is.
    EXPECT_FALSE(radio.shell()->but1()->enabled());
    EXPECT_FALSE(radio.catalogue()->bookmarkList()->visible());
    EXPECT_FALSE(radio.state().isBusy);
    EXPECT_FALSE(radio.shell()->throbber()->visible());
}

TEST_F(StartupTest, OfflineStartWithADownloadListsIt)
{
    fakes.device.reachability().setReachable(false);
    {
        // The inner block destroys this datamanager before the app starts, so the row reaches the
        // app through the fake storage and not through this object.
        datamanager db(fakes.storage, fakes.platform.openDatabase);
        BookmarkRow row;
        row.guid = QStringLiteral("DBD-20261201");
        row.title = QStringLiteral("Stored morning");
        db.addBookmark(row);
    }
    CORVANE_Radio_a& radio = start();
    EXPECT_TRUE(radio.shell()->but1()->enabled());
    EXPECT_TRUE(radio.catalogue()->bookmarkList()->visible());
    // Stops the test on an empty list, since first() below must not be called on one.
    ASSERT_EQ(radio.catalogue()->bookmarkList()->rows().size(), 1);
    EXPECT_EQ(radio.catalogue()->bookmarkList()->rows().first().toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("Stored morning"));
    EXPECT_EQ(radio.lists().mastercount(), 1);
    EXPECT_FALSE(radio.shell()->throbber()->visible());
    // Expects true for but1 and false for the other tabs, so a second selected tab fails too. The
    // prompt in the message tells which tab was wrong.
    for (TabButton* tab : radio.shell()->tabs())
        EXPECT_EQ(tab->selected(), tab == radio.shell()->but1()) << qPrintable(tab->myprompt());
}

TEST_F(StartupTest, ExactlyOneWeeklyReminderOneWeekAheadWhoseCancelsKeepIt)
{
    // Read before start(). The reminder time is compared for equality, so the test relies on the
    // fake clock standing still during start-up.
    const qint64 now = fakes.clock.currentMSecsSinceEpoch();
    start();
    const auto& scheduled = fakes.device.notifications().scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    // 100 is the notification id, not a position: the container holds a single entry.
    const LocalNotification& reminder = scheduled.at(100);
    EXPECT_EQ(reminder.firstTimeMs, now + kWeekMs);
    EXPECT_EQ(reminder.repeatIntervalMs, kWeekMs);
    EXPECT_EQ(reminder.title, QStringLiteral("The CORVANE is waiting!"));
    EXPECT_EQ(reminder.action, QStringLiteral("Come back to continue listening now!"));
    EXPECT_TRUE(reminder.data.isEmpty());
    // The log is compared in full, so order and repeats count. cancelAll has to come before
    // schedule 100, or it would wipe the new reminder. The later cancels of 100 are logged, yet
    // the reminder is still among the scheduled ones checked above.
    EXPECT_EQ(fakes.device.notifications().calls(),
              (QStringList{QStringLiteral("requestRegistration"), QStringLiteral("cancelAll"), QStringLiteral("schedule 100"),
                           QStringLiteral("cancel 100"), QStringLiteral("cancel 200"), QStringLiteral("cancel 100"),
                           QStringLiteral("cancel 200")}));
}

TEST_F(StartupTest, ARegisteredAppCancelsAllTwiceAndANotificationCancelsBothIds)
{
    fakes.device.notifications().setRegistered(true);
    start();
    // A copy, so the list and its size stay as they were at the end of start-up while the calls
    // below add to the log.
    const QStringList calls = fakes.device.notifications().calls();
    EXPECT_EQ(calls.mid(0, 2), (QStringList{QStringLiteral("cancelAll"), QStringLiteral("cancelAll")}));
    const qsizetype before = calls.size();
    fakes.device.notifications().receive(100);
    fakes.device.notifications().open(100);
    // mid(before) drops the start-up calls. What remains is the pair 100 and 200 twice over, for
    // the two events sent above.
    EXPECT_EQ(fakes.device.notifications().calls().mid(before),
              (QStringList{QStringLiteral("cancel 100"), QStringLiteral("cancel 200"), QStringLiteral("cancel 100"),
                           QStringLiteral("cancel 200")}));
}

// One row of the table below: a device year class and the speed rating expected for it.
struct RatingCase
{
    int year;
    const char* rating;
};

TEST_F(StartupTest, SpeedRatingByYearClassAndItsEffects)
{
    // High is expected for 2014 to 2016 and medium for 2011 to 2013. The high range ends at 2016,
    // so 2017 and 2030 rate low just as 2010 and 0 do.
    const RatingCase cases[] = {{2016, "high"}, {2015, "high"}, {2014, "high"}, {2013, "medium"}, {2012, "medium"},
                                {2011, "medium"}, {2010, "low"}, {2017, "low"}, {2030, "low"}, {0, "low"}};
    for (const RatingCase& c : cases) {
        // Changes a copy of the current details and sets it back, which keeps the other fields as
        // they were.
        DeviceDetails details = fakes.device.details();
        details.yearClass = c.year;
        fakes.device.setDetails(details);
        CORVANE_Radio_a& radio = start();
        const bool low = QLatin1String(c.rating) == QLatin1String("low");
        EXPECT_EQ(radio.state().speedRating, QLatin1String(c.rating)) << c.year;
        EXPECT_EQ(radio.settings()->settinggroup3()->visible(), !low) << c.year;
        // The player and speed label are checked here for low alone. The next test covers them for
        // a medium year with the speed setting stored.
        if (low) {
            EXPECT_TRUE(radio.player()->simpleplayer()) << c.year;
            EXPECT_FALSE(radio.playerPanel()->speedlabel()->visible()) << c.year;
            EXPECT_EQ(radio.playerPanel()->speedlabel()->fraction(), 0) << c.year;
        }
        EXPECT_FALSE(radio.shell()->logo1()->source().isEmpty());
    }
}

TEST_F(StartupTest, StoredSpeedControlShowsTheSpeedButtonAtTheFirstSettingsRead)
{
    {
        datamanager db(fakes.storage, fakes.platform.openDatabase);
        // The fields are assigned after the read and before updateSettings(), and the block closes
        // before start(), so the app meets both values already stored.
        db.readSettings();
        db.enablespeed = QStringLiteral("yes");
        db.autodownload = QStringLiteral("yes");
        db.updateSettings();
    }
    DeviceDetails details = fakes.device.details();
    // 2013 rates medium in the table above. The low years there get the simple player and a hidden
    // speed label, the opposite of what is checked below.
    details.yearClass = 2013;
    fakes.device.setDetails(details);
    CORVANE_Radio_a& radio = start();
    EXPECT_TRUE(radio.settings()->spToggle()->on());
    EXPECT_TRUE(radio.settings()->adToggle()->on());
    EXPECT_FALSE(radio.player()->simpleplayer());
    EXPECT_TRUE(radio.playerPanel()->speedlabel()->visible());
}

TEST_F(StartupTest, WithoutDeviceServicesTheAppStaysOnlineUnrated)
{
    fakes.device.setAvailable(false);
    CORVANE_Radio_a& radio = start();
    EXPECT_TRUE(radio.isConnected());
    // Without device services the rating stays empty, which is not the same as low.
    EXPECT_TRUE(radio.state().speedRating.isEmpty());
    EXPECT_TRUE(fakes.device.notifications().calls().isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("/RSS/radio/podcast/today")).size(), 1);
    // Only the number of requests is checked here, not their order.
    EXPECT_EQ(fakes.http.requests().size(), 2) << "today and the announcements";
}

TEST_F(StartupTest, LowMemoryRoundsToWholeMegabytes)
{
    struct Case
    {
        double mb;
        bool cover;
    };
    // 1.4 rounds to 1 and 0.2 to 0, and both bring up the cover. 1.6 rounds to 2 and does not,
    // although cutting off the fraction would also have made it 1.
    for (const Case& c : {Case{1.4, true}, Case{1.6, false}, Case{0.2, true}}) {
        DeviceDetails details = fakes.device.details();
        details.availableMemoryBytes = qint64(c.mb * 1024 * 1024);
        fakes.device.setDetails(details);
        // Dialogs posted in earlier passes are still in the list, so each pass compares with the
        // count taken before its own start.
        const qsizetype dialogsBefore = fakes.device.dialogs().posted().size();
        CORVANE_Radio_a& radio = start();
        EXPECT_EQ(radio.shell()->downcover()->visible(), c.cover) << c.mb;
        const auto& posted = fakes.device.dialogs().posted();
        if (!c.cover) {
            EXPECT_EQ(posted.size(), size_t(dialogsBefore)) << c.mb;
            continue;
        }
        const QString mb = QString::number(*radio.state().freeMemory);
        EXPECT_TRUE(radio.shell()->danger()->text().startsWith(QStringLiteral("You only have ") + mb + QStringLiteral("mb of memory available which")));
        ASSERT_EQ(posted.size(), size_t(dialogsBefore + 1));
        EXPECT_EQ(posted.back().title, QStringLiteral("Low Memory!"));
        EXPECT_EQ(posted.back().buttons, QStringList{QStringLiteral("QUIT")});
        EXPECT_EQ(posted.back().message, QStringLiteral("You only have ") + mb
                                             + QStringLiteral("mb of memory available. Please close other apps to free up memory and try again."));
        // Start-up goes on behind the cover.
        EXPECT_FALSE(fakes.http.requests().isEmpty());
        // The quit counter also adds up over the passes, hence the comparison with its earlier
        // value.
        const int quits = fakes.quitRequests;
        ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("QUIT")));
        EXPECT_EQ(fakes.quitRequests, quits + 1) << "QUIT quits";
    }
}

TEST_F(StartupTest, AnUnknownMemoryFigureIsNotLow)
{
    DeviceDetails details = fakes.device.details();
    // Leaves no figure at all, which differs from zero: in the test above 0.2 MB rounds to 0 and
    // does bring up the cover.
    details.availableMemoryBytes.reset();
    fakes.device.setDetails(details);
    CORVANE_Radio_a& radio = start();
    EXPECT_FALSE(radio.shell()->downcover()->visible());
    EXPECT_FALSE(radio.state().freeMemory.has_value());
    EXPECT_TRUE(fakes.device.dialogs().posted().empty());
}

TEST_F(StartupTest, FontsFollowTheScreenHeight)
{
    fakes.screen.setResolution(QSize(450, 800));
    CORVANE_Radio_a& radio = start();
    // The sizes derive from the height of 800 and round up rather than to the nearest: 13.3 gives
    // 14 for DownloadFont, while a whole result such as 50 stays as it is.
    const FontSizes& f = *radio.fonts();
    EXPECT_EQ(f.titlefont(), 22);      // 800/37 = 21.6
    EXPECT_EQ(f.userbodyfont(), 17);   // 16.7
    EXPECT_EQ(f.subfont(), 17);
    EXPECT_EQ(f.CorvaneTitleFont(), 27);
    EXPECT_EQ(f.TodayTitleFont(), 26); // 25.8
    EXPECT_EQ(f.BoxTitleFont(), 22);
    EXPECT_EQ(f.PromptFont(), 19);
    EXPECT_EQ(f.BodyFont(), 19);
    EXPECT_EQ(f.BoxInfoFont(), 50);    // exactly 50: no rounding up
    EXPECT_EQ(f.DownloadFont(), 14);   // 13.3
    for (TabButton* tab : radio.shell()->tabs())
        EXPECT_EQ(tab->PromptFont(), 19);
    EXPECT_EQ(radio.shell()->footer()->fontSize(), 11);
    EXPECT_TRUE(radio.shell()->footer()->text().contains(QStringLiteral(CORVANE_VERSION)));
    EXPECT_TRUE(radio.shell()->footer()->text().contains(QStringLiteral("\u00A9")));
}

TEST_F(StartupTest, DriveSpaceIsWholeMegabytesHalvesUp)
{
    CORVANE_Radio_a& radio = start();
    // The free space is changed after start-up, so getDriveSpace() must read it at each call.
    // 60.49 goes down to 60 and the exact half 60.5 goes up to 61.
    for (const auto& [mb, expected] : std::vector<std::pair<double, int>>{{60.49, 60}, {60.5, 61}, {61.0, 61}, {0, 0}}) {
        fakes.storage.setFreeMegabytes(mb);
        EXPECT_EQ(radio.getDriveSpace(), expected) << mb;
    }
}

} // namespace
