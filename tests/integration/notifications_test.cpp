/*
 * Runs the Qt notification code against a fake desktop server on a private D-Bus session bus, with
 * time taken from a virtual clock. A test schedules a reminder and advances the clock; the
 * resulting call crosses the bus to the fake, which records what it was asked to show or close.
 * Clock steps take effect at once, but bus traffic needs the event loop. So tests wait for a
 * notification that must arrive, and make a full round trip before they claim that nothing more
 * did. The last tests check saving and loading the schedule file without any bus.
 */
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/QtNotifications.h"
#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// 604,800,000 ms. The LL keeps sums in 64 bits: four weeks would already exceed a 32-bit int.
constexpr qint64 Week = 7LL * 24 * 60 * 60 * 1000;
// Real time, unlike Week, which passes only on the virtual clock.
constexpr int WaitMs = 5000;

LocalNotification weeklyReminder(qint64 firstTimeMs)
{
    return LocalNotification{100,
                             firstTimeMs,
                             Week,
                             QStringLiteral("The CORVANE is waiting!"),
                             QStringLiteral("A whole week has gone by."),
                             QStringLiteral("Come back to continue listening now!"),
                             {}};
}

class NotificationsTest : public ::testing::Test
{
protected:
    // The server takes its place on the bus before the app starts, so the app finds one from the
    // beginning. The two connections have different names because Qt returns the existing
    // connection for a name already in use, and app and server would then be one peer on the bus.
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.start());
        ASSERT_TRUE(m_files.isValid());
        m_appBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), u"app"_qs));
        m_serverBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), u"server"_qs));
        ASSERT_TRUE(m_appBus->isConnected());
        server = std::make_unique<FakeNotificationServer>(*m_serverBus);
        ASSERT_TRUE(server->registerOnBus());
        startApp();
    }

    // The objects go before the connections they use. Qt also keeps each connection under its
    // name, so both names must be released, or the next test would be handed a connection to this
    // test's bus instead of its own.
    void TearDown() override
    {
        notifications.reset();
        server.reset();
        m_appBus.reset();
        m_serverBus.reset();
        QDBusConnection::disconnectFromBus(u"app"_qs);
        QDBusConnection::disconnectFromBus(u"server"_qs);
    }

    // A new run of the app on the same schedule file, in the background.
    void startApp()
    {
        // Ends the old run before the new one is built. Assigning alone would construct the new
        // object first, and for a moment two would work on the same schedule file.
        notifications.reset();
        notifications = std::make_unique<QtNotifications>(clock, schedulePath(), *m_appBus);
        notifications->setForeground(false);
        notifications->setReceivedHandler([this](int id) { received.push_back(id); });
        notifications->setOpenedHandler([this](int id) { opened.push_back(id); });
    }

    [[nodiscard]] QString schedulePath() const { return m_files.filePath(u"notifications.json"_qs); }

    // Messages from one connection arrive in order, and so do their replies:
    // once this call's reply has been handled, the server has handled every
    // call the app made before it and the app every reply to them.
    [[nodiscard]] bool serverCaughtUp()
    {
        // Only the reply's place in the order matters, not its content; an error reply would end
        // the wait just as well.
        QDBusPendingCallWatcher watcher(m_appBus->asyncCall(QDBusMessage::createMethodCall(
            u"org.freedesktop.Notifications"_qs, u"/org/freedesktop/Notifications"_qs,
            u"org.freedesktop.Notifications"_qs, u"GetCapabilities"_qs)));
        bool answered = false;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
        return QTest::qWaitFor([&answered] { return answered; }, WaitMs);
    }

    // Satisfied by count or more. A test that needs an exact number compares the size afterwards,
    // once serverCaughtUp() has let any surplus arrive.
    [[nodiscard]] bool waitForShown(std::size_t count)
    {
        return QTest::qWaitFor([&] { return server->shown().size() >= count; }, WaitMs);
    }

    VirtualClock clock;
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<QtNotifications> notifications;
    std::vector<int> received;
    std::vector<int> opened;

private:
    PrivateSessionBus m_bus;
    QTemporaryDir m_files;
    std::unique_ptr<QDBusConnection> m_appBus;
    std::unique_ptr<QDBusConnection> m_serverBus;
};

TEST_F(NotificationsTest, IsRegisteredWhileAServerIsOnTheBus)
{
    EXPECT_TRUE(notifications->isRegistered());
    server.reset();
    EXPECT_FALSE(notifications->isRegistered());
}

TEST_F(NotificationsTest, ShowsTheNotificationWhenItComesDue)
{
    notifications->scheduleRepeating(weeklyReminder(clock.currentMSecsSinceEpoch() + Week));

    // Stops one millisecond short, so that the next step of 1 ms lands exactly on the due time and
    // pins the boundary from both sides.
    clock.advance(Week - 1);
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_TRUE(server->shown().empty()) << "not due yet";

    clock.advance(1);
    ASSERT_TRUE(waitForShown(1));
    const FakeNotificationServer::Shown& shown = server->shown().front();
    EXPECT_EQ(shown.summary, QStringLiteral("The CORVANE is waiting!"));
    EXPECT_EQ(shown.body, QStringLiteral("A whole week has gone by."));
    // The list holds pairs of key and label: the key default stands for choosing the notification
    // itself, and the reminder's action text is its label.
    EXPECT_EQ(shown.actions,
              (QStringList{QStringLiteral("default"), QStringLiteral("Come back to continue listening now!")}));
    EXPECT_TRUE(received.empty()) << "in the background only the desktop shows it";
}

TEST_F(NotificationsTest, InTheForegroundOnlyTheAppHearsOfIt)
{
    notifications->setForeground(true);
    notifications->scheduleRepeating(weeklyReminder(clock.currentMSecsSinceEpoch() + Week));

    clock.advance(Week);
    // No wait is needed: the handler has run by the time advance() returns, without the bus.
    EXPECT_EQ(received, std::vector<int>{100});
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_TRUE(server->shown().empty());
}

TEST_F(NotificationsTest, CancelsCloseWhatWasShownAndKeepTheSchedule)
{
    notifications->scheduleRepeating(weeklyReminder(clock.currentMSecsSinceEpoch() + Week));
    // What the app does at every start: cancels while nothing has been shown yet.
    notifications->cancel(100);
    notifications->cancel(200);
    notifications->cancelAll();

    clock.advance(Week);
    ASSERT_TRUE(waitForShown(1)) << "the cancels before the occurrence removed nothing";
    ASSERT_TRUE(serverCaughtUp());
    // Id 200 was never shown and the second cancel of 100 finds it already closed, so three
    // cancels must lead to a single close.
    notifications->cancel(100);
    notifications->cancel(200);
    notifications->cancel(100);
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_EQ(server->closed(), std::vector<uint>{server->shown().at(0).id});

    clock.advance(Week);
    ASSERT_TRUE(waitForShown(2)) << "the schedule survived the cancels";
    EXPECT_EQ(server->shown().back().replacesId, 0u) << "the closed one is not replaced but shown anew";
}

TEST_F(NotificationsTest, ACancelBeforeTheServerHasAnsweredClosesOnItsAnswer)
{
    notifications->scheduleRepeating(weeklyReminder(clock.currentMSecsSinceEpoch() + Week));
    clock.advance(Week); // Notify is on its way
    // The event loop has not run since the clock moved, so the app does not know the server's id
    // yet and has nothing to close by. The cancel must be remembered until the reply to Notify
    // brings that id.
    notifications->cancel(100);

    ASSERT_TRUE(waitForShown(1));
    ASSERT_TRUE(serverCaughtUp()); // the app has the server's id now
    ASSERT_TRUE(serverCaughtUp()); // and the server the close that followed
    EXPECT_EQ(server->closed(), std::vector<uint>{server->shown().at(0).id});

    clock.advance(Week);
    EXPECT_TRUE(waitForShown(2)) << "the schedule survived the cancel";
}

TEST_F(NotificationsTest, CancelAllClosesEveryShownNotification)
{
    const qint64 now = clock.currentMSecsSinceEpoch();
    notifications->scheduleRepeating(weeklyReminder(now + Week));
    LocalNotification other = weeklyReminder(now + Week);
    // With the same id this reminder would take the place of the first, and only one would be
    // shown.
    other.id = 200;
    notifications->scheduleRepeating(other);
    clock.advance(Week);
    ASSERT_TRUE(waitForShown(2));

    notifications->cancelAll();
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_EQ(server->closed().size(), 2u);
}

TEST_F(NotificationsTest, SchedulingTheSameIdAgainReplacesIt)
{
    const qint64 start = clock.currentMSecsSinceEpoch();
    notifications->scheduleRepeating(weeklyReminder(start + Week));
    notifications->scheduleRepeating(weeklyReminder(start + 2 * Week));

    clock.advance(Week);
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_TRUE(server->shown().empty());
    clock.advance(Week);
    ASSERT_TRUE(waitForShown(1));
    ASSERT_TRUE(serverCaughtUp());
    // The replaced schedule would have come due after one week and again after two, so both the
    // empty list earlier and the single entry here show that it is gone.
    EXPECT_EQ(server->shown().size(), 1u);
}

TEST_F(NotificationsTest, TheScheduleSurvivesARestart)
{
    const qint64 first = clock.currentMSecsSinceEpoch() + Week;
    notifications->scheduleRepeating(weeklyReminder(first));
    notifications.reset(); // the app quits

    clock.advance(Week + 60 * 60 * 1000); // and starts again an hour after the occurrence was due
    startApp();
    // Moves no time but lets whatever is already due run.
    clock.advance(0);
    ASSERT_TRUE(waitForShown(1)) << "the missed occurrence is delivered once";

    // The clock now stands at exactly one week after the first due time. Had the repeat been
    // counted from the late delivery, the next one would be due an hour later and the wait would
    // fail.
    clock.advance(Week - 60 * 60 * 1000);
    ASSERT_TRUE(waitForShown(2)) << "and the schedule goes on from the first occurrence";
    ASSERT_TRUE(serverCaughtUp());
    EXPECT_EQ(server->shown().size(), 2u);
}

TEST_F(NotificationsTest, ChoosingTheNotificationOpensTheApp)
{
    notifications->scheduleRepeating(weeklyReminder(clock.currentMSecsSinceEpoch() + Week));
    clock.advance(Week);
    ASSERT_TRUE(waitForShown(1));

    // The fake signals with the id the server gave out, and the app has to translate it back to
    // its own id, 100.
    server->invokeAction(server->shown().front().id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.empty(); }, WaitMs));
    EXPECT_EQ(opened, std::vector<int>{100});
}

TEST(NotificationScheduleFile, KeepsEveryFieldAcrossSaveAndLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.json"_qs);
    LocalNotification n = weeklyReminder(1'766'476'800'000);
    n.data = QVariantMap{{u"k"_qs, u"v"_qs}};
    // The next time differs from the first time, so mixing up the two fields on saving or loading
    // would show.
    const NotificationSchedule saved{{100, ScheduledNotification{n, n.firstTimeMs + Week}}};
    ASSERT_TRUE(saveNotificationSchedule(path, saved));

    const auto loaded = loadNotificationSchedule(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1u);
    const ScheduledNotification& entry = loaded->at(100);
    EXPECT_EQ(entry.nextMs, n.firstTimeMs + Week);
    EXPECT_EQ(entry.notification.firstTimeMs, n.firstTimeMs);
    EXPECT_EQ(entry.notification.repeatIntervalMs, Week);
    EXPECT_EQ(entry.notification.title, n.title);
    EXPECT_EQ(entry.notification.message, n.message);
    EXPECT_EQ(entry.notification.action, n.action);
    EXPECT_EQ(entry.notification.data, n.data);
}

// The result tells two situations apart: no file means an empty schedule, while a file that cannot
// be understood gives no schedule at all. The samples fail at different depths: not JSON, a number
// where the list belongs, and a list entry whose id is text.
TEST(NotificationScheduleFile, MissingIsEmptyAndGarbageIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.json"_qs);
    const auto missing = loadNotificationSchedule(path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->empty());

    for (const QByteArray& garbage : {QByteArray("not json"), QByteArray("{\"notifications\": 3}"),
                                      QByteArray("{\"notifications\": [{\"id\": \"x\"}]}")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(garbage), garbage.size());
        // Writes are buffered, so the file must be closed before loading, or the loader could read
        // it without the garbage.
        file.close();
        EXPECT_FALSE(loadNotificationSchedule(path).has_value()) << garbage.constData();
    }
}

} // namespace
