/*
 * Checks that a stored login goes back only to the server origin kept beside it. The tests put
 * name, password and an "origin" item into the fake secure store, point config.memberServerBase at
 * a server, start the app and then look at the requests the fake HTTP client recorded. The store
 * and the recorded requests outlive app.reset(), so a second start in one test sees what the first
 * left behind. Configuration and store have to be set before startAndRead().
 */
#include "support/AccountFixture.h"

namespace {

const QString kMemberCheck = Config{}.memberCheck;
const QString kLoginUser = Config{}.loginUser;
const QString kServerA = QStringLiteral("http://127.0.0.1:8391");
const QByteArray kOriginA = "http://127.0.0.1:8391";

class AccountOriginTest : public AccountFixture
{
protected:
    // Adds the origin item to what storeCredentials() keeps, so the login counts as accepted by
    // server A. It has to run before the app starts.
    void storeForA()
    {
        storeCredentials();
        fakes.secureStore.setItem(QStringLiteral("origin"), kOriginA);
    }
    // Every request that carried the stored password, wherever it went.
    [[nodiscard]] QList<QUrl> sentPassword() const
    {
        // A request counts once even if the password is both in its form and in its URL, so the
        // size is a number of requests.
        QList<QUrl> out;
        for (const auto& r : fakes.http.requests())
            if (formField(r, QStringLiteral("password")) == kPassword || r.url.toString().contains(kPassword))
                out << r.url;
        return out;
    }
};

struct Server
{
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* what;
    QString base;
    bool sameOrigin;
};

class AccountServerTest : public AccountOriginTest, public ::testing::WithParamInterface<Server>
{
};

TEST_P(AccountServerTest, StoredCredentialsGoOnlyToTheOriginThatAcceptedThem)
{
    storeForA();
    config.memberServerBase = GetParam().base;
    startAndRead();
    if (GetParam().sameOrigin) {
        // ASSERT, because first() on the next line needs a non-empty list.
        ASSERT_EQ(sentPassword().size(), 1);
        EXPECT_TRUE(sentPassword().first().path().endsWith(kMemberCheck));
        EXPECT_FALSE(loginDialogShown());
        return;
    }
    // The text after << is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(sentPassword().isEmpty()) << "sent to " << qPrintable(sentPassword().first().toString());
    EXPECT_TRUE(requestsTo(kMemberCheck).isEmpty());
    EXPECT_EQ(app->account().memberTimer(), nullptr);
    EXPECT_TRUE(app->account().state().uname.isEmpty() && app->account().state().pword.isEmpty());
    EXPECT_TRUE(app->shell()->loginview()->visible());
    ASSERT_TRUE(loginDialogShown()) << "a login is asked for at this server";
    EXPECT_TRUE(dialog()->nameValue.isEmpty()) << "not even the other server's login name is offered";
    EXPECT_EQ(fakes.secureStore.items().at(QStringLiteral("pword")), kPassword.toUtf8()) << "the other server's login stays";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, AccountServerTest,
    ::testing::Values(Server{"SameOriginOtherPath", kServerA + QStringLiteral("/radio/"), true},
                      Server{"SameOriginTrailingSlash", kServerA + QStringLiteral("/"), true},
                      Server{"OtherPort", QStringLiteral("http://127.0.0.1:8392"), false},
                      Server{"OtherHost", QStringLiteral("http://localhost:8391"), false},
                      Server{"OtherScheme", QStringLiteral("https://127.0.0.1:8391"), false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AccountOriginTest, ALoginAtTheOtherServerReplacesTheCredentialsWithItsOwn)
{
    storeForA();
    config.memberServerBase = QStringLiteral("http://127.0.0.1:8392");
    startAndRead();
    const QString otherPassword = QStringLiteral("dusk-3y?");
    enter(kName, otherPassword);
    const auto logins = requestsTo(kLoginUser);
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].url.port(), 8392);
    answer(kLoginUser, accepted());
    // Lets work queued on the fake clock run before the store is read.
    fakes.clock.runPending();
    const auto& items = fakes.secureStore.items();
    EXPECT_EQ(items.at(QStringLiteral("pword")), otherPassword.toUtf8());
    EXPECT_EQ(items.at(QStringLiteral("origin")), QByteArray("http://127.0.0.1:8392"));

    // Back at the first server, the new credentials stay home.
    app.reset();
    config.memberServerBase = kServerA;
    startAndRead();
    // The list still covers the first start too, so no member check went out from either one.
    EXPECT_TRUE(requestsTo(kMemberCheck).isEmpty());
    EXPECT_TRUE(loginDialogShown());
}

TEST_F(AccountOriginTest, CredentialsKeptWithoutAnOriginBelongToTheServerOfTheNextStart)
{
    storeCredentials(); // kept before the origin was
    // The configured server is left at its default here, which line by line below proves to have
    // server A's origin.
    startAndRead();
    ASSERT_EQ(requestsTo(kMemberCheck).size(), 1) << "taken as this server's";
    EXPECT_EQ(fakes.secureStore.items().at(QStringLiteral("origin")), kOriginA) << "and from now on only its";

    app.reset();
    config.memberServerBase = QStringLiteral("http://127.0.0.1:8392");
    startAndRead();
    // The one request is from the first start; the start at port 8392 added none.
    EXPECT_EQ(sentPassword().size(), 1) << "nothing more went anywhere";
    EXPECT_TRUE(loginDialogShown());
}

TEST_F(AccountOriginTest, TheHourlyCheckFindsNoCredentialsOfAnotherServer)
{
    storeForA();
    startAndRead();
    answer(kMemberCheck, accepted());
    fakes.clock.runPending();
    // Another instance logged in elsewhere meanwhile.
    fakes.secureStore.setItem(QStringLiteral("origin"), "http://127.0.0.1:8392");
    // One hour in milliseconds, 60 x 60 x 1000.
    fakes.clock.advance(3'600'000);
    fakes.clock.runPending();
    EXPECT_TRUE(requestsTo(Config{}.autoCheck).isEmpty());
    EXPECT_TRUE(loginDialogShown());
}

} // namespace
