/*
 * Runs the Qt HTTP client against real servers on loopback and checks which of its two handlers
 * runs, how often and with what content. A test starts a request with the handlers of an Outcome,
 * then spins the Qt event loop until one of them has recorded a result. The fixture serves one
 * route for each way a reply can succeed or fail, and a parameter table pairs those routes with
 * the expected result. The later tests build their own servers to look at form posts, redirects
 * and the rule on where credentials may go. Route handlers run on the server's threads, so
 * whatever they share with a test is atomic or guarded by a mutex.
 */
#include "support/LoopbackServer.h"
#include "platform/qt/QtHttpClient.h"

#include <httplib.h>

#include <QNetworkProxy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Upper bound for a wait in the tests. It lies well above the 800 ms deadline the fixture gives
// its client, so a timeout case ends by the client's own clock and not because the test stopped
// waiting.
constexpr int deadlineMs = 3000;

// The guid is what the successful cases read back. The length matters too: these 91 bytes are sent
// one at a time by /drip.
const char* const feed = "<rss><channel><title>Daybreak Dispatch</title>"
                         "<item><guid>g-1</guid></item></channel></rss>";
const char* const memberReply = "<member><returnMe>1</returnMe><subscriptions>NEWS,RAD</subscriptions></member>";

const HttpFormFields credentials = {{QStringLiteral("username"), QStringLiteral("a@example.com")},
                                    {QStringLiteral("password"), QStringLiteral("secret")}};

// What reached the handlers of one request.
struct Outcome
{
    // Counts both handlers together, so a value of 1 means that exactly one of them ran, and ran
    // once.
    int calls = 0;
    std::optional<XmlNode> answer;
    std::optional<HttpFailure> failure;

    // The returned handler keeps a pointer to this Outcome, so the object must stay where it is
    // until the request has ended or been cancelled.
    [[nodiscard]] HttpClient::AnswerHandler onAnswer()
    {
        return [this](const XmlNode& root) {
            ++calls;
            answer = root;
        };
    }
    [[nodiscard]] HttpClient::FailureHandler onFailure()
    {
        return [this](const HttpFailure& f) {
            ++calls;
            failure = f;
        };
    }
    // Returns at the first handler call, or false when the time is up without one. It does not
    // wait for a possible second call.
    [[nodiscard]] bool wait() { return QTest::qWaitFor([this] { return calls > 0; }, deadlineMs); }
};

class HttpClientTest : public ::testing::Test
{
protected:
    // The two time limits are apart so that each can be hit alone: a silent server runs into the
    // 300 ms first, while one that keeps sending a little gets past that and is stopped at 800 ms.
    // The size limit is 65536 bytes, small enough for a test to exceed quickly.
    static HttpClientSettings settings()
    {
        HttpClientSettings s;
        s.transferTimeoutMs = 300;
        s.deadlineMs = 800;
        s.limits.maxBytes = 64 * 1024;
        return s;
    }

    LoopbackServer m_server{[this](httplib::Server& http) {
        http.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(feed, "application/rss+xml");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(feed, "application/rss+xml"); // a document does not save a failed status
        });
        // The target is a path without a host, so the client has to resolve it against the address
        // it asked for.
        http.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/feed"); });
        // The HTTP reply is complete and its length is right; only the XML stops inside an
        // element. The fault can therefore show only when the document is parsed.
        http.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<rss><channel><item><guid>g", "application/rss+xml");
        });
        // The br element is never closed, which HTML allows but XML does not.
        http.Get("/notxml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>Gateway<br></body></html>", "text/html");
        });
        // This document is well-formed and its entity would expand to just eight letters. The
        // failure expected for it thus stands for refusing the declaration, not for a syntax error
        // or a size.
        http.Get("/dtd", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;&a;</r>", "application/xml");
        });
        // 70 * 1024 spaces and 7 characters of tags make 71687 bytes, above the limit of 65536.
        // Here the length is known and sent ahead of the body.
        http.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<r>" + std::string(70 * 1024, ' ') + "</r>", "application/octet-stream");
        });
        // No Content-Length: only counting the bytes can stop this one. (A type
        // the server does not compress, so that it streams at full speed.)
        http.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            // The provider is called again for as long as it returns true. Four chunks of 16 KiB
            // reach the 64 KiB limit exactly, and the fifth goes over it.
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                const std::string chunk(16 * 1024, ' ');
                if (sink.write(chunk.data(), chunk.size()) && m_server.pause(5))
                    return true;
                m_endlessCutOff = true; // the client has closed the connection
                return false;
            });
        });
        // Never silent for the transfer timeout, yet the whole feed takes longer than the deadline.
        http.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            // Each call sends the single byte at the current offset. With 20 ms before each of the
            // 91 bytes the feed needs about 1820 ms: every gap is far below the 300 ms transfer
            // timeout, but the sum is past the 800 ms deadline.
            res.set_content_provider(std::strlen(feed), "application/rss+xml", [this](size_t offset, size_t, httplib::DataSink& sink) {
                return m_server.pause(20) && sink.write(feed + offset, 1);
            });
        });
        http.Get("/dropped", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes and delivers 14, so the client can tell a broken transfer from
            // a short document. That is why the case expects a network failure and not a bad
            // document.
            res.set_content_provider(1000, "application/xml", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("<rss><channel>", 14);
                return false; // closes the connection mid-body
            });
        });
        http.Get("/stall", [this](const httplib::Request&, httplib::Response&) {
            // Counted before the handler blocks, so a test that sees the count rise knows its
            // request has reached the server and is still unanswered.
            ++m_stalls;
            m_server.stall();
        });
    }};
    std::atomic<int> m_stalls = 0;
    std::atomic<bool> m_endlessCutOff = false;
    QtHttpClient m_http{settings()};
};

struct GetCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* path;
    std::optional<HttpFailure> failure; // none: the feed is answered
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HttpClientGet : public HttpClientTest, public ::testing::WithParamInterface<GetCase>
{
};

TEST_P(HttpClientGet, AnswersOrFails)
{
    Outcome outcome;
    m_http.get(m_server.url(QString::fromLatin1(GetParam().path)), outcome.onAnswer(), outcome.onFailure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.calls, 1);
    if (const std::optional<HttpFailure> expected = GetParam().failure) {
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->kind, expected->kind);
        // Cases that give only a kind leave the status at its default, so they also check that no
        // HTTP status is reported for a failure of another sort.
        EXPECT_EQ(outcome.failure->httpStatus, expected->httpStatus);
    } else {
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_EQ(outcome.answer->name(), u"rss");
        EXPECT_EQ(outcome.answer->child(u"channel").child(u"item").child(u"guid").text(), u"g-1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientGet,
    ::testing::Values(GetCase{"Feed", "/feed", std::nullopt}, GetCase{"Redirected", "/moved", std::nullopt},
                      GetCase{"NotFound", "/missing", HttpFailure{HttpFailureKind::HttpStatus, 404}},
                      GetCase{"ServerError", "/broken", HttpFailure{HttpFailureKind::HttpStatus, 500}},
                      GetCase{"Truncated", "/truncated", HttpFailure{HttpFailureKind::BadDocument}},
                      GetCase{"NotXml", "/notxml", HttpFailure{HttpFailureKind::BadDocument}},
                      GetCase{"Dtd", "/dtd", HttpFailure{HttpFailureKind::BadDocument}},
                      GetCase{"LargerThanTheLimit", "/large", HttpFailure{HttpFailureKind::TooLarge}},
                      GetCase{"EndlessWithoutLength", "/endless", HttpFailure{HttpFailureKind::TooLarge}},
                      GetCase{"DroppedMidBody", "/dropped", HttpFailure{HttpFailureKind::Network}},
                      GetCase{"ServerStalls", "/stall", HttpFailure{HttpFailureKind::Timeout}},
                      GetCase{"DripsPastTheDeadline", "/drip", HttpFailure{HttpFailureKind::Timeout}}),
    [](const auto& info) { return std::string(info.param.name); });

// An abandoned answer must not go on arriving over a connection kept for later.
TEST_F(HttpClientTest, AnAbandonedAnswerClosesItsConnection)
{
    Outcome outcome;
    m_http.get(m_server.url(QStringLiteral("/endless")), outcome.onAnswer(), outcome.onFailure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    ASSERT_EQ(outcome.failure->kind, HttpFailureKind::TooLarge);
    // The flag rises only when the server's write fails. Had the client merely stopped listening
    // and kept reading, the writes would go on succeeding and this wait would run out. The cast is
    // needed because a lambda returning the atomic itself would have to copy it, which atomics
    // forbid.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bool(m_endlessCutOff); }, deadlineMs));
}

TEST_F(HttpClientTest, ConnectionRefusedIsANetworkFailure)
{
    QUrl closed;
    {
        // The server lives just long enough to be given a port. After the block nothing listens
        // there, and the address is well-formed but refuses connections.
        const LoopbackServer gone([](httplib::Server&) {});
        closed = gone.url(QStringLiteral("/feed"));
    }
    Outcome outcome;
    m_http.get(closed, outcome.onAnswer(), outcome.onFailure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, HttpFailureKind::Network);
}

// The list holds foreign schemes and also an http address without a host, which has the right
// scheme but nowhere to connect to.
TEST_F(HttpClientTest, OtherSchemesFailLaterWithoutARequest)
{
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/feed"),
                                   QStringLiteral("data:text/xml,<r/>"), QStringLiteral("http:///feed"),
                                   QString()}) {
        Outcome outcome;
        m_http.get(QUrl(address), outcome.onAnswer(), outcome.onFailure());
        // The event loop has not run since get() was called, so a count above 0 would mean the
        // handler ran before get() returned to its caller.
        EXPECT_EQ(outcome.calls, 0) << "never inside get()";
        ASSERT_TRUE(outcome.wait()) << qPrintable(address);
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->kind, HttpFailureKind::UnsupportedUrl);
    }
}

// Cancels at three stages: a request just started, one already held by the server, and one refused
// for its scheme whose failure is still waiting to be delivered.
TEST_F(HttpClientTest, CancelledRequestsRunNoHandler)
{
    Outcome answered;
    Outcome stalled;
    Outcome refused;
    Outcome control;
    m_http.cancel(m_http.get(m_server.url(QStringLiteral("/feed")), answered.onAnswer(), answered.onFailure()));
    const auto stalling = m_http.get(m_server.url(QStringLiteral("/stall")), stalled.onAnswer(), stalled.onFailure());
    m_http.cancel(m_http.get(QUrl(QStringLiteral("file:///x")), refused.onAnswer(), refused.onFailure()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_stalls > 0; }, deadlineMs)); // in flight at the server
    m_http.cancel(stalling);
    // An ordinary request after the cancels shows that the client still works, and waiting for it
    // gives the cancelled ones time to misbehave.
    m_http.get(m_server.url(QStringLiteral("/feed")), control.onAnswer(), control.onFailure());
    ASSERT_TRUE(control.wait());
    // Beyond the transfer timeout, which would have failed the stalled request.
    EXPECT_FALSE(QTest::qWaitFor([&] { return answered.calls + stalled.calls + refused.calls > 0; }, 500));
}

// Calls get() again from inside a running answer handler. The first request must still count as
// finished, with its handler run once, and the second must complete on its own.
TEST_F(HttpClientTest, HandlersMayStartTheNextRequest)
{
    Outcome second;
    Outcome first;
    m_http.get(
        m_server.url(QStringLiteral("/feed")),
        [&](const XmlNode&) {
            ++first.calls;
            m_http.get(m_server.url(QStringLiteral("/missing")), second.onAnswer(), second.onFailure());
        },
        first.onFailure());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(first.calls, 1);
    ASSERT_TRUE(second.failure.has_value());
    EXPECT_EQ(second.failure->httpStatus, 404);
}

TEST(HttpClientPost, FormFieldsArriveUnchanged)
{
    // Filled on a server thread and read by the test, hence the mutex.
    struct Received
    {
        std::mutex mutex;
        std::string contentType;
        std::string username;
        std::string password;
    } received;
    const LoopbackServer server([&](httplib::Server& http) {
        http.Post("/members/loginUser", [&](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(received.mutex);
                received.contentType = req.get_header_value("Content-Type");
                received.username = req.get_param_value("username");
                received.password = req.get_param_value("password");
            }
            res.set_content(memberReply, "application/xml");
        });
    });
    QtHttpClient http;
    Outcome outcome;
    // Each special character would change if it were sent raw or decoded twice. A raw plus arrives
    // as a space, a raw ampersand ends the field, and the literal %20 must travel as %2520 to come
    // back as the same three characters. The accented letter checks that the text goes out as
    // UTF-8.
    const QString password = QStringLiteral("p+ss&w=rd %20 \u00e9");
    http.post(server.url(QStringLiteral("/members/loginUser")),
              {{QStringLiteral("username"), QStringLiteral("a+b@example.com")}, {QStringLiteral("password"), password}},
              outcome.onAnswer(), outcome.onFailure());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_EQ(outcome.answer->child(u"returnMe").text(), u"1");
    EXPECT_EQ(outcome.answer->child(u"subscriptions").text(), u"NEWS,RAD");
    const std::lock_guard lock(received.mutex);
    EXPECT_EQ(received.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received.username, "a+b@example.com");
    EXPECT_EQ(QString::fromStdString(received.password), password);
}

class HttpClientPostRedirect : public ::testing::TestWithParam<int>
{
};

// 307 and 308 would send the form on to the other host, 302 would fetch its
// answer with a GET and take it for the member reply.
TEST_P(HttpClientPostRedirect, FailsAndNothingReachesTheOtherHost)
{
    std::atomic<int> reached = 0;
    const LoopbackServer other([&](httplib::Server& http) {
        // Answers with a valid member reply on purpose: a client that followed the redirect would
        // report success, and the test would see it as well as the count.
        const auto answer = [&](const httplib::Request&, httplib::Response& res) {
            ++reached;
            res.set_content(memberReply, "application/xml");
        };
        http.Get(".*", answer);
        http.Post(".*", answer);
    });
    const int status = GetParam();
    const std::string elsewhere = other.url(QStringLiteral("/members/loginUser")).toString().toStdString();
    const LoopbackServer member([&](httplib::Server& http) {
        http.Post("/members/loginUser",
                  [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(elsewhere, status); });
    });
    QtHttpClient http;
    Outcome outcome;
    http.post(member.url(QStringLiteral("/members/loginUser")), credentials, outcome.onAnswer(), outcome.onFailure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(reached, 0);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, HttpFailureKind::HttpStatus);
    // The redirect's own status is reported, so the caller learns that the server tried to send it
    // elsewhere.
    EXPECT_EQ(outcome.failure->httpStatus, status);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientPostRedirect, ::testing::Values(302, 307, 308),
                         [](const auto& info) { return std::to_string(info.param); });

// Every request of the client goes through a proxy on loopback that records
// it, so a refused form is seen to make no connection at all.
TEST(HttpClientPost, AFormToPlainHttpOffThisMachineIsRefusedWithoutAConnection)
{
    std::mutex mutex;
    std::vector<std::string> reached;
    const LoopbackServer proxy([&](httplib::Server& http) {
        // Stands in for the addressed host and answers by itself, so the host name is never looked
        // up and the request's method is all that needs recording.
        const auto answer = [&](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                reached.push_back(req.method);
            }
            res.set_content(memberReply, "application/xml");
        };
        http.Get(".*", answer);
        http.Post(".*", answer);
    });
    // The application proxy is shared by the whole process. It is put back before the first
    // ASSERT, since a failing ASSERT leaves the function and would pass the proxy on to later
    // tests.
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(proxy.port())));
    QtHttpClient http;
    Outcome refused;
    Outcome control; // the same host without a form: it goes through
    http.post(QUrl(QStringLiteral("http://members.example/members/loginUser")), credentials, refused.onAnswer(),
              refused.onFailure());
    EXPECT_EQ(refused.calls, 0) << "never inside post()";
    http.get(QUrl(QStringLiteral("http://members.example/members/loginUser")), control.onAnswer(), control.onFailure());
    const bool ended = refused.wait() && control.wait();
    QNetworkProxy::setApplicationProxy(before);
    ASSERT_TRUE(ended);
    {
        const std::lock_guard lock(mutex);
        // Exactly one GET proves two things: the proxy does see this client's requests, and the
        // form was not among them.
        EXPECT_EQ(reached, std::vector<std::string>{"GET"});
    }
    EXPECT_TRUE(control.answer.has_value());
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->kind, HttpFailureKind::Insecure);
}

TEST(HttpClientRules, CredentialsOnlyOverHttpsOrToThisMachine)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://members.example/members/loginUser", true},
        {"http://127.0.0.1:8391/members/loginUser", true},
        {"http://127.8.9.10/x", true},
        {"http://localhost:8391/x", true},
        {"http://[::1]:8391/x", true},
        {"http://members.example/x", false},
        {"http://127.0.0.1.example/x", false},
        {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(mayCarryCredentials(QUrl(QString::fromLatin1(url))), allowed) << url;
}

} // namespace
