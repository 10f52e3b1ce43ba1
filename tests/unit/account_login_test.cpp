/*
 * Covers the login typed by the user, from the dialog to the reply and on to the logout. Each test
 * begins after a start that found an empty store, so the login dialog is already open; enter fills
 * it in and sends the request, which the test then answers or fails. The icons, the throbbers and
 * the next dialog show the outcome on the panel, while the account state and the secure store show
 * what was kept. Refusals lead back to the dialog, an acceptance closes the panel, and a logout or
 * a newer login withdraws a request that is still out.
 */
#include "support/AccountFixture.h"
#include "support/FeedXml.h"

#include <QSignalSpy>

namespace {

// Starts the app with nothing stored and adds helpers for reading the panel's marks and for a
// complete, accepted login.
class AccountLoginTest : public AccountFixture
{
protected:
    void SetUp() override { startAndRead(); }

    const QString kLoginUser = Config{}.loginUser;

    // Which of the four icons show, in the order usercheck, userx, passcheck, passx.
    [[nodiscard]] std::vector<bool> icons() const
    {
        // Gathered into one list so that a test compares the four marks in one step and sees them
        // together when it fails.
        std::vector<bool> shown;
        for (const Control* icon : login().icons())
            shown.push_back(icon->visible());
        return shown;
    }
    // Either indicator counts, so false means that both are hidden.
    [[nodiscard]] bool throbbing() const { return login().throbber1()->visible() || login().throbber2()->visible(); }
    // The default subscriptions include RAD and make the member current; passing NEWS alone gives
    // a member who is logged in without the radio.
    void loginAccepted(const QString& subscriptions = QStringLiteral("NEWS,RAD"))
    {
        enter(kName, kPassword);
        answer(kLoginUser, reply(QStringLiteral("1"), subscriptions));
        // Lets the store finish its write, so callers find the account both in the state and in
        // the store.
        fakes.clock.runPending();
    }
};

// Tries a missing password, a missing name and both missing; the answer is the same for the three.
TEST_F(AccountLoginTest, AMissingValueAsksForBothAndThenShowsTheDialogAgain)
{
    struct Case
    {
        QString name;
        QString password;
    };
    for (const Case& c : {Case{kName, {}}, Case{{}, kPassword}, Case{{}, {}}}) {
        SCOPED_TRACE(qPrintable(c.name + u'/' + c.password));
        // The record grows from round to round, so the test compares with the count taken before
        // this attempt.
        const size_t vibrations = fakes.device.vibrations().size();
        enter(c.name, c.password);
        EXPECT_EQ(dialogTitle(), QStringLiteral("Missing Field(s)!"));
        EXPECT_EQ(dialog()->message, QStringLiteral("Please enter both a username and a password to login!"));
        EXPECT_EQ(fakes.device.vibrations().size(), vibrations + 1);
        // This also prepares the next round, whose enter needs an open login dialog.
        ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("TRY AGAIN")));
        EXPECT_TRUE(loginDialogShown());
    }
    // Checked after the last round, so it covers the three attempts together.
    EXPECT_TRUE(requestsTo(kLoginUser).isEmpty());
}

// The reply judges the name and the password separately, and the marks and the dialog's title
// follow from the two words.
TEST_F(AccountLoginTest, ARefusedLoginMarksWhatWasWrongAndAsksAgain)
{
    struct Case
    {
        QString ug;
        QString pg;
        std::vector<bool> icons;
        QString dialog; // empty: none
    };
    // The words are compared exactly. With yes and no, the name gets its check, the password its
    // cross, and the title blames the password. With Yes and NO nothing is marked, because the
    // case differs. Two yes words in a refused reply mark both parts as right and open no dialog.
    const Case cases[] = {
        {QStringLiteral("no"), QStringLiteral("no"), {false, true, false, true}, QStringLiteral("Login Failed!")},
        {QStringLiteral("yes"), QStringLiteral("no"), {true, false, false, true}, QStringLiteral("Password Failed!")},
        {QStringLiteral("no"), QStringLiteral("yes"), {false, true, true, false}, QStringLiteral("Username Failed!")},
        {QStringLiteral("yes"), QStringLiteral("yes"), {true, false, true, false}, {}},
        // A word other than yes or no is no verdict on its part: no mark beside it, no dialog.
        {QString(), QStringLiteral("no"), {false, false, false, true}, {}},
        {QStringLiteral("no"), QStringLiteral("unknown"), {false, true, false, false}, {}},
        {QStringLiteral("Yes"), QStringLiteral("NO"), {false, false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.ug + u'/' + c.pg));
        // Shown by hand, so that the check after the reply proves that a refusal hides it.
        login().logoutbut()->show();
        enter(kName, QStringLiteral("wrong"));
        EXPECT_TRUE(throbbing());
        EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false})) << "hidden while the request runs";
        // The last request belongs to this round, since earlier rounds have sent theirs to the
        // same path.
        const auto sent = requestsTo(kLoginUser).last();
        EXPECT_EQ(formField(sent, QStringLiteral("username")), kName);
        EXPECT_EQ(formField(sent, QStringLiteral("password")), QStringLiteral("wrong"));
        answer(kLoginUser, reply(QStringLiteral("0"), {}, c.ug, c.pg));
        EXPECT_FALSE(throbbing());
        EXPECT_EQ(icons(), c.icons);
        EXPECT_FALSE(login().logoutbut()->visible());
        EXPECT_TRUE(app->shell()->loginview()->visible());
        if (c.dialog.isEmpty()) {
            EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
            // No dialog was opened, so nothing would lead back to the login; opening it here gives
            // the next round its dialog.
            app->runInputModal(); // the user goes on by hand
        } else {
            EXPECT_EQ(dialogTitle(), c.dialog);
            EXPECT_EQ(dialog()->message, QStringLiteral("Please enter a valid username and password to login!"));
            ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("TRY AGAIN")));
        }
        EXPECT_TRUE(loginDialogShown());
        // The marks belong to the attempt just judged, so they go once the dialog is open for
        // another.
        EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false}));
        EXPECT_FALSE(stored());
    }
}

// An accepted login changes the panel, the state and the store, and hands the keyboard on.
TEST_F(AccountLoginTest, AnAcceptedLoginStoresTheAccountAndClosesThePanel)
{
    // A spy counts from its creation, so it has to exist before the login.
    QSignalSpy focusToday(app.get(), &CORVANE_Radio_a::focusTodayRequested);
    loginAccepted();
    EXPECT_EQ(focusToday.count(), 1) << "the keyboard goes to the today screen";
    const AccountState& s = app->account().state();
    EXPECT_FALSE(throbbing());
    EXPECT_FALSE(app->shell()->loginview()->visible());
    EXPECT_EQ(icons(), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(login().logoutbut()->visible());
    EXPECT_EQ(s.iscurrent, QStringLiteral("y"));
    EXPECT_FALSE(s.notCurrentFlag);
    EXPECT_TRUE(s.userCheckComplete && s.loginComplete);
    EXPECT_TRUE(s.firstRun) << "only a check of stored credentials clears it";
    EXPECT_EQ(app->account().memberTimer(), nullptr) << "the hourly check starts at the next start";
    EXPECT_EQ(fakes.secureStore.items().at(QStringLiteral("pword")), kPassword.toUtf8());
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
}

// Being logged in and being current are two things: this login is accepted and closes the panel,
// but once the panel is reopened it cannot be left without the subscription.
TEST_F(AccountLoginTest, AMemberWithoutTheRadioSubscriptionIsInButMayNotLeaveTheReopenedPanel)
{
    loginAccepted(QStringLiteral("NEWS"));
    EXPECT_FALSE(app->shell()->loginview()->visible());
    EXPECT_EQ(app->account().state().iscurrent, QStringLiteral("n"));
    EXPECT_TRUE(app->account().state().notCurrentFlag);

    app->openLogin();
    ASSERT_TRUE(app->shell()->loginview()->visible());
    // Back is answered with a warning instead of closing the panel. The warning stays for three
    // seconds and then gives way to the login dialog.
    app->onKeyDown(CORVANE_Radio_a::Back);
    EXPECT_TRUE(app->shell()->loginview()->visible());
    EXPECT_TRUE(app->shell()->warning2()->visible());
    fakes.clock.advance(3000);
    EXPECT_FALSE(app->shell()->warning2()->visible());
    EXPECT_TRUE(loginDialogShown());
}

// The fixture runs with the default member address, so a failed connection there points to missing
// setup, and the message names the option that sets the address.
TEST_F(AccountLoginTest, TheDemoAddressUnreachableAtLoginSaysNoPublisherIsSet)
{
    enter(kName, kPassword);
    ASSERT_TRUE(fakes.http.fail(requestsTo(kLoginUser).last().id, HttpFailure{HttpFailureKind::Network}));
    EXPECT_FALSE(throbbing());
    EXPECT_EQ(dialogTitle(), QStringLiteral("No Answer!"));
    EXPECT_TRUE(dialog()->message.startsWith(QStringLiteral("No publisher is set up, and the demo publisher is not running")))
        << qPrintable(dialog()->message);
    EXPECT_TRUE(dialog()->message.contains(QStringLiteral("--member-server")));
}

// Unlike a start-up check without a verdict, which stays silent, a login the user is waiting for
// has to say why it failed.
TEST_F(AccountLoginTest, AFailedLoginRequestStopsTheIndicatorsAndSaysWhatHappened)
{
    const QString unreached = QStringLiteral("The member server could not be reached. Please try again.");
    const QString unreadable =
        QStringLiteral("The member server answered, but its answer could not be read. Please try again.");
    // The title separates no answer from one that cannot be used. A timeout asks the user to try
    // again, while a failed connection to the default address gives the text about the missing
    // publisher. A status of 500 is an answer, so it is grouped with unreadable and oversized
    // documents.
    const struct
    {
        HttpFailure failure;
        QString title;
        QString message;
    } cases[] = {
        {{HttpFailureKind::Timeout}, QStringLiteral("No Answer!"), unreached},
        {{HttpFailureKind::Network}, QStringLiteral("No Answer!"), Config::noPublisherText()},
        {{HttpFailureKind::BadDocument}, QStringLiteral("Unreadable Answer!"), unreadable},
        {{HttpFailureKind::TooLarge}, QStringLiteral("Unreadable Answer!"), unreadable},
        {{HttpFailureKind::HttpStatus, 500}, QStringLiteral("Unreadable Answer!"), unreadable},
    };
    for (const auto& c : cases) {
        enter(kName, kPassword);
        ASSERT_TRUE(throbbing());
        ASSERT_TRUE(fakes.http.fail(requestsTo(kLoginUser).last().id, c.failure));
        EXPECT_FALSE(throbbing());
        EXPECT_EQ(dialogTitle(), c.title) << int(c.failure.kind);
        EXPECT_EQ(dialog()->message, c.message) << int(c.failure.kind);
        // The latest vibration is the one for this failure, since earlier rounds have left theirs
        // in the record.
        EXPECT_EQ(fakes.device.vibrations().back(), 0.5);
        ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("TRY AGAIN")));
        EXPECT_TRUE(loginDialogShown());
    }

    enter(kName, kPassword);
    // Stands apart from the table because its dialog is closed with OK and not with TRY AGAIN,
    // though it also leads back to the login.
    ASSERT_TRUE(fakes.http.fail(requestsTo(kLoginUser).last().id, HttpFailure{HttpFailureKind::Insecure}));
    EXPECT_FALSE(throbbing());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Login Not Sent!"));
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("OK")));
    EXPECT_TRUE(loginDialogShown());
}

// Covers two reasons for sending nothing, then shows that the same Enter key does send once both
// fields are filled.
TEST_F(AccountLoginTest, NothingIsSentOfflineOrWithAnEmptyField)
{
    fakes.device.reachability().setReachable(false);
    enter(kName, kPassword);
    EXPECT_FALSE(throbbing());
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("OK"))); // the offline notice, posted after the login dialog
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
    fakes.device.reachability().setReachable(true);

    // The panel's enter key sends what its fields hold; its prompts are no values.
    login().username()->ask(QStringLiteral("Your email address"));
    login().password()->ask(QStringLiteral("Your password"));
    // The key counts as handled although nothing is sent.
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Enter));
    EXPECT_TRUE(requestsTo(kLoginUser).isEmpty());

    login().username()->setText(kName);
    // The password goes in through the app and not through its field, and Enter sends it all the
    // same.
    app->setLoginPassword(kPassword);
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Enter));
    // This is the first login request of the test, so neither the offline attempt nor the empty
    // Enter left one behind.
    ASSERT_EQ(requestsTo(kLoginUser).size(), 1);
    EXPECT_EQ(formField(requestsTo(kLoginUser).last(), QStringLiteral("password")), kPassword);
}

// Logs out while an hourly check is waiting for its reply, the moment at which old credentials
// could come back.
TEST_F(AccountLoginTest, LoggingOutForgetsEverythingAndAsksAtOnce)
{
    // SetUp has already started an app on an empty store. It is dropped first, so that the next
    // start finds the stored credentials.
    app.reset();
    storeCredentials();
    startAndRead();
    answer(Config{}.memberCheck, accepted());
    fakes.clock.runPending();
    fakes.clock.advance(3'600'000); // an hourly check is out when the member logs out
    fakes.clock.runPending();
    // Kept so that the test can ask after the logout whether this very request is still pending.
    const auto autoCheck = requestsTo(Config{}.autoCheck).last();

    app->logUserOut();
    fakes.clock.runPending();
    const AccountState& s = app->account().state();
    // The logout clears the state, the store and the fields; one of them left behind could bring
    // the member back.
    EXPECT_TRUE(s.uname.isEmpty() && s.pword.isEmpty());
    EXPECT_EQ(s.iscurrent, QStringLiteral("n"));
    EXPECT_FALSE(s.userCheckComplete);
    EXPECT_TRUE(fakes.secureStore.items().empty());
    EXPECT_TRUE(login().username()->text().isEmpty() && login().password()->text().isEmpty());
    EXPECT_TRUE(loginDialogShown());
    EXPECT_TRUE(app->account().memberTimer()->isActive()) << "its next tick finds nothing and asks";
    EXPECT_FALSE(fakes.http.isPending(autoCheck.id)) << "its answer would store the old credentials again";
}

// Covers two ways for a login request to lose its meaning: a newer login replaces it, or a logout
// ends it.
TEST_F(AccountLoginTest, ALoginLoggedOutOfBeforeItsAnswerLogsNoOneIn)
{
    enter(kName, QStringLiteral("first"));
    const auto first = requestsTo(kLoginUser).last();
    // Opens the dialog again while the first request is still out, so that a second login can be
    // sent.
    app->runInputModal();
    enter(kName, kPassword);
    EXPECT_FALSE(fakes.http.isPending(first.id)) << "only the latest login's answer counts";
    const auto second = requestsTo(kLoginUser).last();
    ASSERT_TRUE(throbbing());

    app->logUserOut();
    fakes.clock.runPending();
    EXPECT_FALSE(throbbing());
    // The fake returns false because the request is no longer pending, so the acceptance does not
    // reach the app.
    EXPECT_FALSE(fakes.http.answer(second.id, accepted())) << "the logout withdrew it";
    fakes.clock.runPending();
    const AccountState& s = app->account().state();
    EXPECT_FALSE(s.userCheckComplete);
    EXPECT_TRUE(s.uname.isEmpty() && s.pword.isEmpty());
    EXPECT_FALSE(stored());
    EXPECT_TRUE(app->shell()->loginview()->visible());
    EXPECT_TRUE(loginDialogShown());
}

TEST_F(AccountLoginTest, TheAccountButtonWorksOnlyAfterTheFirstAnswerAndOutsideADownload)
{
    QSignalSpy focus(app.get(), &CORVANE_Radio_a::focusPasswordRequested);
    // Hidden by hand, because the start left the panel open and a refused openLogin could not be
    // told from an accepted one.
    app->shell()->loginview()->hide();
    app->openLogin();
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "before the first answer";

    loginAccepted();
    // Today's feed has to be there before downloadToday has an episode to fetch.
    answer(Config{}.todayFeed, todayFeedXml());
    app->downloadToday();
    ASSERT_TRUE(app->downloads().isDownloading());
    app->openLogin();
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "during a download";
    EXPECT_EQ(focus.count(), 0);

    // Ends the download by a failure, which is enough to make the account button work again.
    fakes.downloader.fail(fakes.downloader.last().id, DownloadFailure{DownloadFailureKind::HttpStatus, 404});
    fakes.clock.runPending();
    ASSERT_FALSE(app->downloads().isDownloading());
    // Closes the open notices one after another; answer returns false when none is left to take
    // OK, so their number does not matter.
    while (fakes.device.dialogs().answer(QStringLiteral("OK"))) {
    }
    app->openLogin();
    EXPECT_TRUE(app->shell()->loginview()->visible());
    // The count of one also shows that the two refused calls did not ask for the focus.
    EXPECT_EQ(focus.count(), 1) << "the password field takes the focus";
}

// The panel's slides are reported by direct calls here, so the test needs no window.
TEST_F(AccountLoginTest, TheDotsGoWhenThePanelSlidesOutOrInASecondTime)
{
    app->loginShown();
    // The first showing keeps the dots; they go when the count reaches two.
    EXPECT_EQ(app->account().state().logincount, 1);
    EXPECT_TRUE(login().dd()->visible());
    app->loginShown();
    EXPECT_EQ(app->account().state().logincount, 2);
    EXPECT_FALSE(login().dd()->visible());

    // Shown again by hand, since the second showing has already hidden them.
    login().dd()->show();
    app->loginHideStarted();
    EXPECT_FALSE(login().dd()->visible());

    QSignalSpy focus(app.get(), &CORVANE_Radio_a::focusPasswordRequested);
    app->loginShowStarted();
    EXPECT_EQ(focus.count(), 1);
}

} // namespace
