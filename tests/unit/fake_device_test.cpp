/*
 * Checks that the fakes for dialogs, notifications and reachability behave as tests need them to
 * when they play the user and the device. The dialog and notification fakes also keep a record of
 * what was asked of them, which outlasts the answer or the cancel.
 */
#include "platform/doubles/FakeDeviceServices.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeDialogs, AnswersTheOldestOpenDialogByLabel)
{
    FakeDeviceServices device;
    FakeDialogs& dialogs = device.dialogs();
    QStringList log;
    dialogs.showYesNo(QStringLiteral("Enable Speed Control"), QStringLiteral("text"), QStringLiteral("ENABLE"),
                      QStringLiteral("CANCEL"), [&log](const QString& label) { log.append(label); });
    // Opened while the first dialog is still unanswered, so it has to wait its turn.
    dialogs.showConfirm(QStringLiteral("Low Memory!"), QStringLiteral("m"), QStringLiteral("QUIT"),
                        [&log] { log.append(QStringLiteral("dismissed")); });

    ASSERT_NE(dialogs.current(), nullptr);
    EXPECT_EQ(dialogs.current()->title, QStringLiteral("Enable Speed Control"));
    // A wrong label is reported and changes nothing: the dialog stays open and the next answer
    // reaches it.
    EXPECT_FALSE(dialogs.answer(QStringLiteral("QUIT"))) << "not a button of the current dialog";
    EXPECT_TRUE(dialogs.answer(QStringLiteral("ENABLE")));
    EXPECT_TRUE(dialogs.answer(QStringLiteral("QUIT")));
    EXPECT_FALSE(dialogs.answer(QStringLiteral("QUIT"))) << "nothing open";

    EXPECT_EQ(log, (QStringList{QStringLiteral("ENABLE"), QStringLiteral("dismissed")}));
    // Answered dialogs stay in posted(), while openCount() covers just those still waiting.
    EXPECT_EQ(dialogs.posted().size(), 2u);
    EXPECT_EQ(dialogs.openCount(), 0);
}

TEST(FakeDialogs, CredentialsAnswerCarriesTheFieldsGiven)
{
    FakeDialogs dialogs;
    std::optional<CredentialsAnswer> got;
    dialogs.showCredentials(CredentialsRequest{QStringLiteral("CORVANE Radio Login"), QStringLiteral("m"), {}, {}, {},
                                               {QStringLiteral("LOGIN"), QStringLiteral("CANCEL")}},
                            [&got](const CredentialsAnswer& a) { got = a; });
    ASSERT_TRUE(dialogs.answer(QStringLiteral("LOGIN"), QStringLiteral("member@example.org")));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->name, QStringLiteral("member@example.org"));
    // The answer gave no password, so the field is unset, which a handler can tell from an empty
    // password.
    EXPECT_FALSE(got->password.has_value());
    EXPECT_EQ(dialogs.posted().front().kind, DialogKind::Credentials);
}

TEST(FakeNotifications, SchedulingAnIdAgainReplacesItAndCancelsKeepIt)
{
    FakeNotifications notifications;
    notifications.scheduleRepeating(LocalNotification{100, 1000, 604'800'000, QStringLiteral("a"), {}, {}, {}});
    notifications.scheduleRepeating(LocalNotification{100, 2000, 604'800'000, QStringLiteral("b"), {}, {}, {}});
    notifications.cancel(100);
    notifications.cancelAll();

    // One entry, because the second schedule with id 100 replaced the first. The cancels are noted
    // in calls() but take nothing away, so a test can still see what had been scheduled.
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    EXPECT_EQ(notifications.scheduled().at(100).firstTimeMs, 2000);
    EXPECT_EQ(notifications.calls(), (QStringList{QStringLiteral("schedule 100"), QStringLiteral("schedule 100"),
                                                  QStringLiteral("cancel 100"), QStringLiteral("cancelAll")}));
}

TEST(FakeReachability, RaisesAnEventOnlyForAChange)
{
    FakeReachability reachability;
    int events = 0;
    reachability.setChangedHandler([&events] { ++events; });
    // The fake starts out reachable, so this is no change and raises nothing.
    reachability.setReachable(true);
    EXPECT_EQ(events, 0);
    reachability.setReachable(false);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(reachability.isReachable());
    // Raises the event although the state stays the same, so a test can send a change notice by
    // itself.
    reachability.raiseChange();
    EXPECT_EQ(events, 2);
}

} // namespace
