/*
 * Checks the queue that shows dialogs one at a time and passes each answer back to whoever posted
 * the dialog. A dialog is shown at once if the host is free and queued otherwise. An answer closes
 * it straight away, but its handler runs only when the clock's pending work does, and the next
 * dialog appears after that. That is why the tests call runPending between answering and checking
 * a result.
 */
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/DialogHost.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class DialogHostTest : public ::testing::Test
{
protected:
    // The host is built with this clock, so the clock has to be declared first; it then also
    // outlives the host.
    VirtualClock clock;
    DialogHost host{clock};
    QStringList log;

    void confirm(const QString& title)
    {
        host.showConfirm(title, QStringLiteral("message"), QStringLiteral("OK"),
                         [this, title] { log.append(title + QStringLiteral(" dismissed")); });
    }
};

TEST_F(DialogHostTest, ShowsOneDialogAtATimeInOrderOfPosting)
{
    confirm(QStringLiteral("first"));
    confirm(QStringLiteral("second"));

    EXPECT_TRUE(host.isActive());
    EXPECT_EQ(host.kind(), DialogHost::Kind::Confirm);
    EXPECT_EQ(host.title(), QStringLiteral("first"));
    EXPECT_EQ(host.buttons(), QStringList{QStringLiteral("OK")});
    // The dialog on show isn't counted, only the one waiting behind it.
    EXPECT_EQ(host.queuedCount(), 1);

    ASSERT_TRUE(host.answer(0));
    EXPECT_FALSE(host.isActive()) << "the next dialog waits until the answer has been handled";
    EXPECT_TRUE(log.isEmpty()) << "the handler runs after the view's event";

    // This runs the handler of the first dialog and then brings up the second.
    clock.runPending();
    EXPECT_EQ(log, QStringList{QStringLiteral("first dismissed")});
    EXPECT_EQ(host.title(), QStringLiteral("second"));
}

TEST_F(DialogHostTest, YesNoReportsTheChosenLabel)
{
    QString chosen;
    host.showYesNo(QStringLiteral("Delete This Podcast?"), QStringLiteral("\"Title\""), QStringLiteral("DELETE"),
                   QStringLiteral("CANCEL"), [&chosen](const QString& label) { chosen = label; });
    EXPECT_EQ(host.kind(), DialogHost::Kind::YesNo);
    EXPECT_EQ(host.buttons(), (QStringList{QStringLiteral("DELETE"), QStringLiteral("CANCEL")}));

    // An answer outside the button range is refused and leaves the dialog open, so the valid
    // answer below still gets through.
    EXPECT_FALSE(host.answer(2)) << "no third button";
    EXPECT_FALSE(host.answer(-1));
    ASSERT_TRUE(host.answer(1));
    clock.runPending();
    EXPECT_EQ(chosen, QStringLiteral("CANCEL"));
}

TEST_F(DialogHostTest, CredentialsReportEmptyFieldsAsMissing)
{
    // Each field is judged by itself: an empty one is reported as nullopt, whether or not the
    // other is filled.
    struct Case
    {
        QString name;
        QString password;
        std::optional<QString> expectedName;
        std::optional<QString> expectedPassword;
    };
    const QString user = QStringLiteral("member@example.org");
    const QString secret = QStringLiteral("s3cret");
    const Case cases[] = {
        {user, secret, user, secret},
        {user, {}, user, std::nullopt},
        {{}, secret, std::nullopt, secret},
        {{}, {}, std::nullopt, std::nullopt},
    };
    // All cases share one host, so each dialog has to be answered and its handler run before the
    // next is posted. Otherwise the next would only queue, and the checks would read the one
    // before it.
    for (const auto& c : cases) {
        std::optional<CredentialsAnswer> got;
        const CredentialsRequest request{QStringLiteral("CORVANE Radio Login"),
                                         QStringLiteral("Enter your login name and password:"),
                                         QStringLiteral("Your email address"),
                                         {},
                                         QStringLiteral("Your password"),
                                         {QStringLiteral("LOGIN"), QStringLiteral("CANCEL")}};
        host.showCredentials(request, [&got](const CredentialsAnswer& a) { got = a; });
        EXPECT_EQ(host.kind(), DialogHost::Kind::Credentials);
        EXPECT_EQ(host.namePlaceholder(), QStringLiteral("Your email address"));
        EXPECT_EQ(host.passwordPlaceholder(), QStringLiteral("Your password"));
        ASSERT_TRUE(host.answer(0, c.name, c.password));
        clock.runPending();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->button, QStringLiteral("LOGIN"));
        EXPECT_EQ(got->name, c.expectedName);
        EXPECT_EQ(got->password, c.expectedPassword);
    }
}

TEST_F(DialogHostTest, DismissChoosesTheLastButton)
{
    QString chosen;
    host.showYesNo(QStringLiteral("Device details"), QStringLiteral("..."), QStringLiteral("Send To Support"),
                   QStringLiteral("Close"), [&chosen](const QString& label) { chosen = label; });
    // Dismissing counts as choosing the last label, here Close, so the order in which labels are
    // passed decides what a dismissal means.
    ASSERT_TRUE(host.dismiss());
    clock.runPending();
    EXPECT_EQ(chosen, QStringLiteral("Close"));
    EXPECT_FALSE(host.dismiss()) << "nothing left to dismiss";
}

TEST_F(DialogHostTest, DialogPostedByAHandlerWaitsBehindTheQueue)
{
    host.showConfirm(QStringLiteral("Missing Field(s)!"), QStringLiteral("m"), QStringLiteral("TRY AGAIN"),
                     [this] { confirm(QStringLiteral("posted by handler")); });
    // This one is queued while the first dialog is still open. The handler posts its own only
    // during runPending below, so it comes second in the queue.
    confirm(QStringLiteral("queued before"));

    ASSERT_TRUE(host.answer(0));
    clock.runPending();
    EXPECT_EQ(host.title(), QStringLiteral("queued before"));
    ASSERT_TRUE(host.answer(0));
    clock.runPending();
    EXPECT_EQ(host.title(), QStringLiteral("posted by handler"));
}

TEST_F(DialogHostTest, DialogPostedBeforeTheAnswerIsHandledStillWaitsItsTurn)
{
    confirm(QStringLiteral("first"));
    ASSERT_TRUE(host.answer(0));
    // Between the answer and its handler no dialog is on show, yet the host is not free. Showing
    // this one at once would put it ahead of the first dialog's handler.
    confirm(QStringLiteral("second"));
    EXPECT_FALSE(host.isActive());
    clock.runPending();
    EXPECT_EQ(log, QStringList{QStringLiteral("first dismissed")});
    EXPECT_EQ(host.title(), QStringLiteral("second"));
}

TEST_F(DialogHostTest, NotifiesTheViewOfEveryChange)
{
    QSignalSpy current(&host, &DialogHost::currentChanged);
    QSignalSpy dark(&host, &DialogHost::darkChanged);

    confirm(QStringLiteral("only"));
    host.answer(0);
    clock.runPending();
    // Posting gives one signal and the answer another. With nothing queued, running the handler
    // adds none.
    EXPECT_EQ(current.count(), 2) << "shown, then closed";

    host.setDarkTheme(true);
    // Setting the same theme again changes nothing, so it must not notify a second time.
    host.setDarkTheme(true);
    EXPECT_TRUE(host.isDark());
    EXPECT_EQ(dark.count(), 1);
}

} // namespace
