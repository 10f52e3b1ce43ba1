// Feeds and episode audio from a publisher that misbehaves on purpose:
// redirects anywhere, lengths that lie, a feed that never ends or never stops.
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtHttpClient.h"
#include "support/DemoPublisher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The client's deadline where only it can end a request (a drip), driven faster
// than the app's 40 s; elsewhere one that slow builds (sanitizers) keep well inside.
constexpr int kDripDeadlineMs = 1500;
constexpr int kDeadlineMs = 15000;
// A hang, not a speed goal: every case ends within a few seconds.
constexpr int kMostWaitMs = 30000;

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A second publisher, as another server a redirect may point at; one per suite.
std::unique_ptr<DemoPublisher> g_otherServer;

// Valid only between the suite's set-up and tear-down; outside them the pointer is null.
DemoPublisher& otherServer()
{
    return *g_otherServer;
}

// Where a fault's redirect leads.
enum class Target { Nothing, FileOnThisMachine, OtherServer, Itself };

// Gives the fault term for a redirect, with the target address encoded for use in a query. Nothing
// yields an empty string, so callers test for it first and use the case's own fault instead.
QString redirectTerm(Target target, const QString& path)
{
    switch (target) {
    case Target::FileOnThisMachine:
        return QStringLiteral("redirect:") + percentEncoded(QStringLiteral("file:///etc/hostname"));
    case Target::OtherServer:
        // Keeps the same path, so the other server can answer with the very resource that was
        // asked for.
        return QStringLiteral("redirect:") + percentEncoded(otherServer().feedBase() + path);
    case Target::Itself:
        return QStringLiteral("redirect:loop");
    case Target::Nothing:
        break;
    }
    return {};
}

// The publisher under test is new for each test, while the other server is shared by the suite.
// Tests build a faulty address, let the client or downloader run against it, then read the request
// logs to see who was asked and how often.
class HostileServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { g_otherServer = std::make_unique<DemoPublisher>(); }
    static void TearDownTestSuite() { g_otherServer.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_publisher.isRunning());
        ASSERT_TRUE(otherServer().isRunning());
        // The shared server still holds requests from earlier tests, which would spoil the exact
        // count the feed test makes.
        otherServer().clearRequestLog();
    }

    // Puts the fault in the query as it stands, so "length:-5" gives "?fault=length:-5" after the
    // path. An address inside a fault must already be encoded.
    [[nodiscard]] QUrl faulty(const QString& path, const QString& fault) const
    {
        return QUrl(m_publisher.feedBase() + path + QStringLiteral("?fault=") + fault);
    }

    // Counts log lines that contain the path, each once. The query is not part of the match, so
    // faulty and plain requests count alike.
    [[nodiscard]] qsizetype requestsOf(const DemoPublisher& publisher, const QString& path) const
    {
        qsizetype count = 0;
        for (const QString& line : publisher.requestLog())
            count += line.contains(path) ? 1 : 0;
        return count;
    }

    DemoPublisher m_publisher;
};

// ---- feeds

struct FeedCase
{
    const char* name;
    Target redirect;
    QString fault; // used when there is no redirect
    bool arrives;
    // Empty accepts any failure, for cases that can end in more than one way.
    std::optional<HttpFailureKind> failure; // when it must fail in this way
    int deadlineMs = kDeadlineMs;
};

class HostileFeedTest : public HostileServerTest, public ::testing::WithParamInterface<FeedCase>
{
};

// Whatever the fault, exactly one of two ends is expected: a parsed feed or a failure, and either
// within the client's deadline plus a margin.
TEST_P(HostileFeedTest, FailsInTimeOrArrivesWhole)
{
    const FeedCase& c = GetParam();
    const QString path = QStringLiteral("/RSS/radio/podcast/today");
    const QString fault = c.redirect == Target::Nothing ? c.fault : redirectTerm(c.redirect, path);
    QtHttpClient client(HttpClientSettings{.deadlineMs = c.deadlineMs});
    std::optional<XmlNode> answer;
    std::optional<HttpFailure> failure;
    QElapsedTimer clock;
    clock.start();
    client.get(faulty(path, fault), [&](const XmlNode& root) { answer = root; },
               [&](const HttpFailure& f) { failure = f; });
    // Runs the event loop until either handler has fired. The handlers write to locals of this
    // test, so nothing can be checked before then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer || failure; }, kMostWaitMs)) << "the request ends";
    if (!c.arrives) {
        ASSERT_TRUE(failure.has_value());
        if (c.failure) {
            EXPECT_EQ(failure->kind, *c.failure);
        }
    } else {
        ASSERT_TRUE(answer.has_value()) << (failure ? int(failure->kind) : -1);
        EXPECT_EQ(answer->child(u"channel").child(u"title").text(), QStringLiteral("Daybreak Dispatch"));
        // Holds because the only case that arrives is the redirect to the other server. A new case
        // that arrives without a redirect there would need this check made conditional.
        EXPECT_EQ(requestsOf(otherServer(), path), 1) << "the other server answered";
    }
    if (c.redirect == Target::Itself) {
        // With Qt's default limit of 50 redirects, the first request and its repeats make 51,
        // which stays under this bound.
        EXPECT_LE(requestsOf(m_publisher, path), 60) << "a redirect loop ends";
    }
    // The margin allows for slow machines: a drip with a deadline of 1500 ms must end before 6500
    // ms, the others before 20000 ms, both well inside the longest wait.
    EXPECT_LT(clock.elapsed(), c.deadlineMs + 5000) << "no request outlives its deadline by much";
}

// The drip sends too little to finish before its short deadline. The two large feeds are both 50
// MiB (50 * 1024 * 1024 = 52428800); the chunked one announces no length, so its size shows only
// as the bytes are counted.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostileFeedTest,
    ::testing::Values(
        // Qt refuses to leave http(s) and reports the redirect's own status.
        FeedCase{"RedirectToAFile", Target::FileOnThisMachine, {}, false, HttpFailureKind::HttpStatus},
        FeedCase{"RedirectToAnotherServer", Target::OtherServer, {}, true, std::nullopt},
        // Ended by Qt's redirect limit or the deadline, whichever comes first.
        FeedCase{"RedirectLoop", Target::Itself, {}, false, std::nullopt},
        FeedCase{"DripOneByteASecond", Target::Nothing, QStringLiteral("rate:1"), false, HttpFailureKind::Timeout,
                 kDripDeadlineMs},
        FeedCase{"FiftyMegabytes", Target::Nothing, QStringLiteral("pad:52428800"), false, HttpFailureKind::TooLarge},
        FeedCase{"FiftyMegabytesWithoutLength", Target::Nothing, QStringLiteral("pad:52428800,chunked"), false,
                 HttpFailureKind::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- episode audio

struct AudioCase
{
    const char* name;
    Target redirect;
    QString fault;
    // The whole file arrives: the download completes and the stream's load ends as complete.
    bool arrives;
    bool streamPlays; // what arrived plays, whether or not the rest does
};

class HostileAudioTest : public HostileServerTest, public ::testing::WithParamInterface<AudioCase>
{
protected:
    [[nodiscard]] QUrl address() const
    {
        const AudioCase& c = GetParam();
        const QString path = QStringLiteral("/audio/") + m_clip;
        return faulty(path, c.redirect == Target::Nothing ? c.fault : redirectTerm(c.redirect, path));
    }

    // Made anew for each test object. An empty name means there is no clip, and the tests stop
    // there before they ask for a bare folder address.
    QString m_clip = DemoPublisher::clip(TestClip{.seconds = 4});
    QTemporaryDir m_dir;
};

TEST_P(HostileAudioTest, OnlyTheWholeEpisodeEverTakesItsName)
{
    const AudioCase& c = GetParam();
    ASSERT_FALSE(m_clip.isEmpty());
    const QString path = QStringLiteral("/audio/") + m_clip;
    const QString finalPath = m_dir.filePath(QStringLiteral("episode.mp4"));
    // A transfer that goes silent should fail after 3 seconds, far inside the longest wait.
    QtDownloader downloader(DownloaderSettings{.stallTimeoutMs = 3000});
    bool completed = false;
    std::optional<DownloadFailure> failure;
    downloader.start(address(), finalPath, {}, [&] { completed = true; },
                     [&](const DownloadFailure& f) { failure = f; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed || failure; }, kMostWaitMs)) << "the transfer ends";
    EXPECT_EQ(completed, c.arrives);
    if (c.arrives) {
        // Compared byte for byte with the publisher's own file, so a cut or padded episode under
        // the final name would fail.
        EXPECT_EQ(contents(finalPath), contents(DemoPublisher::dataDir() + QStringLiteral("/audio/") + m_clip));
    } else {
        // Hidden and system entries count as well, so a part file under any name is noticed.
        EXPECT_TRUE(QDir(m_dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << "no final file and no part file";
    }
    if (c.redirect == Target::Itself) {
        EXPECT_LE(requestsOf(m_publisher, path), 60) << "a redirect loop ends";
    }
}

TEST_P(HostileAudioTest, AStreamPlaysWhatArrivedOrFailsAndLeavesNoCache)
{
    const AudioCase& c = GetParam();
    ASSERT_FALSE(m_clip.isEmpty());
    VirtualClock clock;
    QtDownloader downloader;
    // Both folder arguments are the same directory, so one check for emptiness at the end covers
    // whatever the source writes to either.
    FfmpegAudioSourceFactory sources(downloader, clock, m_dir.path(), m_dir.path());
    bool opened = false;
    auto source = sources.open(address(), AudioSourceHandlers{.onOpen = [&] { opened = true; }});
    // An opened source whose load fails says nothing; its state tells.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->loadState() != AudioLoadState::Loading; }, kMostWaitMs))
        << "the load ends";
    // Runs what is still queued on the virtual clock, so that an open notice waiting there is
    // delivered before the flag is read.
    clock.runPending();
    EXPECT_EQ(opened, c.streamPlays);
    // Opening and loading are judged apart. With the huge length the source opens and plays what
    // came, yet its load ends as failed because the rest never arrives.
    EXPECT_EQ(source->loadState(), c.arrives ? AudioLoadState::Complete : AudioLoadState::Failed);
    if (c.streamPlays) {
        EXPECT_GT(source->decodedLength(), Frames());
    }
    // The source must go before the folder is looked at, since its cache may exist for as long as
    // it does.
    source.reset();
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << "the stream's cache goes with it";
}

// The two false lengths differ in effect: the huge one still lets the real bytes through, so the
// stream plays but is never whole, while the negative one leaves nothing to play.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostileAudioTest,
    ::testing::Values(AudioCase{"RedirectToAFile", Target::FileOnThisMachine, {}, false, false},
                      AudioCase{"RedirectToAnotherServer", Target::OtherServer, {}, true, true},
                      AudioCase{"RedirectLoop", Target::Itself, {}, false, false},
                      AudioCase{"HugeContentLength", Target::Nothing, QStringLiteral("length:999999999999999"), false, true},
                      AudioCase{"NegativeContentLength", Target::Nothing, QStringLiteral("length:-5"), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
