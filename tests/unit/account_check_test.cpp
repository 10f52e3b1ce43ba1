/*
 * Covers the checks of credentials kept in the secure store: one at the start, then one an hour. A
 * test usually fills the store, starts the app, lets the store answer by running the fake clock's
 * pending work, and then answers or fails the request that follows. An accepted reply is written
 * back to the store, a rejection empties it and asks for the login, and a reply without a verdict
 * keeps the credentials for a later try. Results are read from the account state, the store, the
 * screen mode and the dialogs, so runPending has to come before looking at what the store did.
 */
#include "support/AccountFixture.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

namespace {

// The same length as the member timer's interval, so advancing the clock by it brings one hourly
// tick.
constexpr qint64 kHourMs = 3'600'000;

const QString kMemberCheck = Config{}.memberCheck;
const QString kAutoCheck = Config{}.autoCheck;

// Adds a start that ends on the daily list. From there the screen mode tells whether a verdict
// moved the user: an accepted radio subscription leads to the today screen, a missing one leaves
// the list open.
class AccountCheckTest : public AccountFixture
{
protected:
    // Starts the app, opens the daily list by its tab once today's feed is
    // there (the start is busy until then), then lets the secure store answer.
    void startOnTheDailyList()
    {
        // Uses start rather than startAndRead, because the stored credentials must not arrive
        // until the daily list is open.
        start();
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
        app->shell()->but4()->activate();
        answer(QStringLiteral("/RSS/radio/podcast/daily"), feedXml(QStringLiteral("Daily"), {FeedItemSpec{}}));
        ASSERT_EQ(app->state().mode, ScreenMode::daily);
        // The store's answer arrives here and sends the member check, which is left unanswered for
        // the test to decide.
        fakes.clock.runPending();
    }
};

// With an empty store there is nothing to send, so the start goes straight to the login dialog.
TEST_F(AccountCheckTest, AFirstStartAsksForTheLoginAndAsksAgainThreeSecondsAfterACancel)
{
    startAndRead();
    EXPECT_TRUE(app->shell()->loginview()->visible());
    ASSERT_TRUE(loginDialogShown());
    EXPECT_EQ(dialog()->kind, DialogKind::Credentials);
    EXPECT_EQ(dialog()->message, QStringLiteral("Enter your login name and password:"));
    EXPECT_EQ(dialog()->buttons, (QStringList{QStringLiteral("LOGIN"), QStringLiteral("CANCEL")}));
    EXPECT_EQ(login().username()->prompt(), QStringLiteral("Your email address"));
    EXPECT_EQ(login().password()->prompt(), QStringLiteral("Your password"));
    // The prompt is a hint in the field and not its value, so the text stays empty beside it.
    EXPECT_TRUE(login().password()->text().isEmpty());
    EXPECT_TRUE(requestsTo(kMemberCheck).isEmpty()) << "nothing to check";

    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("CANCEL")));
    EXPECT_TRUE(app->shell()->warning2()->visible());
    // The two steps add up to 3000 ms and pin the edge: still closed at 2999, open again at 3000.
    fakes.clock.advance(2999);
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
    fakes.clock.advance(1);
    EXPECT_FALSE(app->shell()->warning2()->visible());
    EXPECT_TRUE(loginDialogShown()) << "the dialog comes back";
    EXPECT_TRUE(app->shell()->loginview()->visible());
}

// Follows one accepted check from the request through the account state to the entries in the
// store.
TEST_F(AccountCheckTest, AnAcceptedStartUpCheckStoresTheAccountAndShowsTheDotsOfThePassword)
{
    storeCredentials();
    startOnTheDailyList();
    const auto checks = requestsTo(kMemberCheck);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].method, FakeHttpClient::Method::Post);
    EXPECT_EQ(formField(checks[0], QStringLiteral("username")), kName);
    EXPECT_EQ(formField(checks[0], QStringLiteral("password")), kPassword);
    EXPECT_FALSE(checks[0].url.hasQuery()) << "credentials never travel in the address";
    // Busy from the sending of the check until its verdict has been handled.
    EXPECT_TRUE(app->state().isBusy);
    EXPECT_EQ(login().username()->text(), kName);
    ASSERT_NE(app->account().memberTimer(), nullptr);
    EXPECT_EQ(app->account().memberTimer()->interval(), kHourMs);
    // Drops the reads made by the start, so that the calls counted at the end belong to the write
    // alone.
    fakes.secureStore.clearCalls();

    answer(kMemberCheck, accepted());
    // The reply changes the state, but the store works through the clock, so its entries are
    // complete after this call.
    fakes.clock.runPending();
    const AccountState& s = app->account().state();
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_EQ(s.iscurrent, QStringLiteral("y"));
    EXPECT_EQ(s.subscribed, QStringLiteral("y"));
    EXPECT_EQ(app->state().mode, ScreenMode::today);
    EXPECT_EQ(login().dd()->text(), QStringLiteral("........"));
    EXPECT_TRUE(s.userCheckComplete && s.loginComplete);
    EXPECT_FALSE(s.firstRun);
    EXPECT_FALSE(app->shell()->loginview()->visible());
    const std::map<QString, QByteArray> items{{QStringLiteral("uname"), kName.toUtf8()},
                                              {QStringLiteral("pword"), kPassword.toUtf8()},
                                              {QStringLiteral("subscribed"), "y"},
                                              {QStringLiteral("iscurrent"), "y"},
                                              {QStringLiteral("origin"), "http://127.0.0.1:8391"}};
    // Compares the whole map, so a leftover or additional entry fails as well as a wrong value.
    EXPECT_EQ(fakes.secureStore.items(), items);
    // The write clears the whole store first.
    const auto& calls = fakes.secureStore.calls();
    // Five entries are removed and then five written: calls 0 to 4 are removals and 5 to 9 are
    // writes. With the removals first, a write that stops halfway leaves no old value beside new
    // ones.
    ASSERT_EQ(calls.size(), 10u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].op, i < 5 ? FakeSecureStore::Op::Remove : FakeSecureStore::Op::Write) << i;
}

// The subscription is not fixed by the first check: an hourly reply can withdraw it and a later
// one can give it back.
TEST_F(AccountCheckTest, TheHourlyCheckTakesTheRadioSubscriptionFromEachReply)
{
    storeCredentials();
    startOnTheDailyList();
    answer(kMemberCheck, accepted());
    struct Case
    {
        QString subscriptions;
        QString iscurrent;
    };
    // An entry has to match as a whole: RAD counts alone or after a comma and a space, while RADIO
    // does not, though it contains the same letters. The expected values run n, y, n, y, so a
    // round that kept the previous result would fail.
    for (const Case& c : {Case{QStringLiteral("NEWS"), QStringLiteral("n")}, Case{QStringLiteral("NEWS, RAD"), QStringLiteral("y")},
                          Case{QStringLiteral("RADIO"), QStringLiteral("n")}, Case{QStringLiteral("RAD"), QStringLiteral("y")}}) {
        SCOPED_TRACE(qPrintable(c.subscriptions));
        // A round that ends with y leaves the today screen open, so without this step the next n
        // could not show that the mode stays on the daily list.
        app->shell()->but4()->activate(); // the daily list again, as held
        // The advance fires the hourly tick; the pending work after it lets the store hand over
        // the credentials, and the request goes out.
        fakes.clock.advance(kHourMs);
        fakes.clock.runPending();
        ASSERT_TRUE(app->state().isBusy);
        answer(kAutoCheck, reply(QStringLiteral("1"), c.subscriptions));
        fakes.clock.runPending();
        EXPECT_EQ(app->account().state().iscurrent, c.iscurrent);
        EXPECT_EQ(fakes.secureStore.items().at(QStringLiteral("iscurrent")), c.iscurrent.toUtf8());
        // A current member is taken to the today screen, while a member without the subscription
        // stays where they were.
        EXPECT_EQ(app->state().mode, c.iscurrent == QStringLiteral("y") ? ScreenMode::today : ScreenMode::daily);
    }
}

// This reply finds the name right and the password wrong, yet both are forgotten: a refused check
// of stored credentials leaves neither in the store or in the fields.
TEST_F(AccountCheckTest, ARejectedCheckForgetsTheCredentialsAndAsksForThem)
{
    storeCredentials();
    startAndRead();
    answer(kMemberCheck, reply(QStringLiteral("0"), {}, QStringLiteral("yes"), QStringLiteral("no")));
    fakes.clock.runPending();
    EXPECT_FALSE(stored());
    EXPECT_TRUE(fakes.secureStore.items().empty());
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_EQ(app->account().state().iscurrent, QStringLiteral("n"));
    EXPECT_TRUE(app->shell()->loginview()->visible());
    EXPECT_TRUE(loginDialogShown());
    EXPECT_TRUE(login().username()->text().isEmpty());
    EXPECT_EQ(login().username()->prompt(), QStringLiteral("Your email address"));
    EXPECT_TRUE(app->account().state().userCheckComplete);
}

// One way for a check to end without telling whether the member is accepted. The what text names
// the case both in the test's name and in failure messages.
struct NoVerdict
{
    const char* what;
    std::optional<HttpFailure> failure; // none: a document without returnMe
    // GoogleTest finds this function through the argument's type; without it a failure would print
    // the bytes of the struct.
    friend void PrintTo(const NoVerdict& v, std::ostream* os) { *os << v.what; }
};

class AccountNoVerdictTest : public AccountFixture, public ::testing::WithParamInterface<NoVerdict>
{
};

// Not knowing is treated apart from a refusal: the credentials stay, nothing is asked, and two
// later events each bring another try.
TEST_P(AccountNoVerdictTest, KeepsTheCredentialsAndTriesAgainAtTheReconnectionAndTheNextTick)
{
    storeCredentials();
    startAndRead();
    const auto check = requestsTo(kMemberCheck).last();
    // With a failure set, the request itself fails. Without one it succeeds, but brings a page in
    // which no verdict can be found.
    if (GetParam().failure)
        ASSERT_TRUE(fakes.http.fail(check.id, *GetParam().failure));
    else
        ASSERT_TRUE(fakes.http.answer(check.id, QByteArray("<html><body>Sign in to the hotel wifi</body></html>")));
    fakes.clock.runPending();
    EXPECT_TRUE(stored()) << "one dropped request does not log the member out";
    EXPECT_TRUE(fakes.device.dialogs().posted().empty()) << "nothing is shown";
    EXPECT_FALSE(app->shell()->loginview()->visible());
    EXPECT_FALSE(app->state().isBusy) << "the tabs work again";
    // An accepted check of stored credentials clears firstRun, so here the start-up check still
    // counts as not done.
    EXPECT_TRUE(app->account().state().firstRun);
    EXPECT_FALSE(app->account().state().userCheckComplete);

    // The connection comes back: the start-up check runs again.
    fakes.device.reachability().setReachable(false);
    // Going offline posts a notice, which is closed before the connection returns.
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("OK")));
    fakes.device.reachability().setReachable(true);
    fakes.clock.runPending();
    // The first check and its repeat. The repeat fails too, so the hourly tick also starts without
    // a verdict.
    ASSERT_EQ(requestsTo(kMemberCheck).size(), 2);
    ASSERT_TRUE(fakes.http.fail(requestsTo(kMemberCheck).last().id, HttpFailure{HttpFailureKind::Network}));

    // An hour on, the hourly check sends the same credentials instead of asking for them.
    fakes.clock.advance(kHourMs);
    fakes.clock.runPending();
    // The hourly check has its own path, so it is counted apart from the two start-up checks.
    ASSERT_EQ(requestsTo(kAutoCheck).size(), 1);
    EXPECT_EQ(formField(requestsTo(kAutoCheck).last(), QStringLiteral("password")), kPassword);
    EXPECT_FALSE(loginDialogShown());
    EXPECT_TRUE(stored());
}

// The generator turns what into part of the test's name, so a new case needs a unique name made of
// ASCII letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, AccountNoVerdictTest,
                         ::testing::Values(NoVerdict{"ConnectionRefused", HttpFailure{HttpFailureKind::Network}},
                                           NoVerdict{"TimeOut", HttpFailure{HttpFailureKind::Timeout}},
                                           NoVerdict{"ServerError", HttpFailure{HttpFailureKind::HttpStatus, 503}},
                                           NoVerdict{"MalformedAnswer", HttpFailure{HttpFailureKind::BadDocument}},
                                           NoVerdict{"CaptivePortalPage", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.what); });

// The document is well formed but has no content, so it is neither an acceptance nor a refusal:
// the tabs work again, the credentials stay and the check remains incomplete.
TEST_F(AccountCheckTest, AnEmptyReplyOnlyEndsTheBusyState)
{
    storeCredentials();
    startAndRead();
    answer(kMemberCheck, QByteArray("<member/>"));
    fakes.clock.runPending();
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_TRUE(stored());
    EXPECT_FALSE(app->account().state().userCheckComplete);
    EXPECT_TRUE(fakes.device.dialogs().posted().empty());
}

// Takes the hourly timer through three ticks: offline, with the credentials gone, and with the
// login dialog already open.
TEST_F(AccountCheckTest, TheHourlyCheckAsksForTheLoginOnceTheCredentialsAreGoneAndRestsOffline)
{
    storeCredentials();
    startAndRead();
    answer(kMemberCheck, accepted());
    fakes.clock.runPending();

    fakes.device.reachability().setReachable(false);
    // Closed here so that the count of zero below speaks for the tick and not for the offline
    // notice.
    fakes.device.dialogs().answer(QStringLiteral("OK")); // "No Connection Found!"
    fakes.clock.advance(kHourMs);
    fakes.clock.runPending();
    EXPECT_TRUE(requestsTo(kAutoCheck).isEmpty()) << "offline ticks do nothing";
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);

    fakes.device.reachability().setReachable(true);
    // Gone from the keyring, say by another program.
    for (const auto& key : {"uname", "pword", "subscribed", "iscurrent"})
        fakes.secureStore.remove(QLatin1String(key), {});
    // The origin entry was not removed with the other four; by itself it does not count as
    // credentials, so the tick asks for the login.
    fakes.clock.advance(kHourMs);
    fakes.clock.runPending();
    EXPECT_TRUE(requestsTo(kAutoCheck).isEmpty());
    EXPECT_TRUE(loginDialogShown());
    EXPECT_TRUE(app->shell()->loginview()->visible());

    // A further tick while the dialog is open asks no second time.
    fakes.clock.advance(kHourMs);
    fakes.clock.runPending();
    // Still the dialog of the previous tick; a second one would make the count two.
    EXPECT_EQ(fakes.device.dialogs().openCount(), 1);
}

// The connection goes between the start and the store's answer. The credentials are there but
// cannot be checked, so the app turns to what works offline and does not ask for a login.
TEST_F(AccountCheckTest, StoredCredentialsFoundAfterTheConnectionWentShowTheDownloadedList)
{
    storeCredentials();
    start();
    // Has to come before runPending, which would let the store answer while still online and send
    // the check.
    fakes.device.reachability().setReachable(false); // gone before the store answered
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("OK"))); // "No Connection Found!"
    fakes.clock.runPending();
    EXPECT_TRUE(requestsTo(kMemberCheck).isEmpty());
    EXPECT_EQ(app->state().mode, ScreenMode::bookmark);
    EXPECT_FALSE(app->shell()->loginview()->visible());
    EXPECT_FALSE(loginDialogShown());
}

// A login has to work without a store, though it then lasts for this run alone. The notice on the
// panel is what tells the user.
TEST_F(AccountCheckTest, WithoutAUsableKeyringTheLoginPanelSaysSoOnceAndKeepsAsking)
{
    // Set before the start, so that the first read already meets the failure.
    fakes.secureStore.failWith(SecureStoreStatus::Unavailable);
    startAndRead();
    EXPECT_TRUE(login().keyringNotice()->visible());
    EXPECT_TRUE(app->shell()->loginview()->visible());
    enter(kName, kPassword);
    answer(memberPath(&Config::loginUser), accepted());
    fakes.clock.runPending();
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "the member is in for this run";
    EXPECT_TRUE(fakes.secureStore.items().empty());
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0) << "no dialog about it";

    // Nothing could be kept: the next start asks again.
    app.reset();
    // The fakes outlive the app, so the second start meets the same failing store and no saved
    // login.
    startAndRead();
    EXPECT_TRUE(loginDialogShown());
    EXPECT_TRUE(login().keyringNotice()->visible());
}

// Here the start sees nothing wrong and the failure appears when the accepted login is written. By
// then the user may be elsewhere, so the notice must not bring the login panel back.
TEST_F(AccountCheckTest, ALockedKeyringSeenOnlyAtTheWriteLeavesItsNoticeOnThePanelAndCoversNothing)
{
    startAndRead();
    fakes.secureStore.failWith(SecureStoreStatus::Unavailable); // reads as empty, refuses writes
    enter(kName, kPassword);
    // From here on the count covers the write alone. A full write makes ten calls, while a refused
    // one stops after its first.
    fakes.secureStore.clearCalls();
    answer(memberPath(&Config::loginUser), accepted());
    // Has to stand between the reply and runPending, so that the refusal arrives with the settings
    // on top.
    app->shiftSettings(); // the user goes on before the store answers
    fakes.clock.runPending();
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "the store's late answer opens nothing";
    EXPECT_EQ(app->shell()->panels()->top(), app->shell()->settingsview());
    EXPECT_TRUE(login().keyringNotice()->visible()) << "it waits on the login panel";
    // Each request may make the keyring ask the user: a refusal ends them.
    EXPECT_EQ(fakes.secureStore.calls().size(), 1u);
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(app->shell()->settingsview()->visible());
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "nothing was waiting under the settings";

    // Another refusal says nothing new; the account button shows the notice where the login is.
    const QString notice = login().keyringNotice()->text();
    // Starts another write directly, without a login, and it is refused like the first one.
    app->updateUser(kName, kPassword, QStringLiteral("y"), QStringLiteral("y"));
    fakes.clock.runPending();
    EXPECT_FALSE(app->shell()->loginview()->visible());
    EXPECT_EQ(login().keyringNotice()->text(), notice);
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
    app->openLogin();
    EXPECT_TRUE(app->shell()->loginview()->visible());
    EXPECT_TRUE(login().keyringNotice()->visible());
    // Going back is allowed because the login was accepted with the radio subscription, even
    // though nothing could be stored.
    app->goBack();
    EXPECT_FALSE(app->shell()->loginview()->visible()) << "an accepted member may leave it";
}

// Unlike a lost connection, this failure is shown at once, with a vibration, since it would not
// pass by waiting. It is no verdict on the member either, so the stored credentials stay.
TEST_F(AccountCheckTest, ACheckRefusedForAnInsecureAddressSaysSoAndKeepsTheCredentials)
{
    storeCredentials();
    startAndRead();
    ASSERT_TRUE(fakes.http.fail(requestsTo(kMemberCheck).last().id, HttpFailure{HttpFailureKind::Insecure}));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Login Not Sent!"));
    EXPECT_EQ(fakes.device.vibrations(), std::vector<double>{0.5});
    EXPECT_TRUE(stored());
}

} // namespace
