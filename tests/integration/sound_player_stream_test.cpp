/*
 * Streams generated clips from a publisher into a complete SoundPlayer, with real downloading and
 * decoding but with virtual time and a virtual sink. A test starts a load, then lets the real
 * event loop and the virtual clock move on in turns until a milestone or a load state is reached.
 * It then compares the order of the milestones, the number of frames the sink consumed and, in
 * some tests, the files in the cache directory. The publisher is shared by the tests of a suite,
 * while the player and its directories are new for each test.
 */
#include "support/PanelHost.h"
#include "controls/ToggleControl.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "support/DemoPublisher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Stays outside the unnamed namespace: GoogleTest finds it by argument-dependent lookup, which
// searches the namespace QString belongs to and would not look into an unnamed one.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;

namespace {

// Real time, unlike kStepMs: when it runs out, runUntil gives up and returns false.
constexpr int kDeadlineMs = 15'000;
// Virtual time that passes each time the test looks at the real event loop.
constexpr int kStepMs = 100;

using Host = PanelHost;

// The milestones the application listens to, in order.
class Milestones
{
public:
    explicit Milestones(SoundPlayer& player)
    {
        player.addEventListener(QStringLiteral("loadready"), this, &Milestones::loadready);
        player.addEventListener(QStringLiteral("loadcomplete"), this, &Milestones::loadcomplete);
        player.addEventListener(QStringLiteral("playbackcompleted"), this, &Milestones::playbackcompleted);
        player.addEventListener(QStringLiteral("play"), this, &Milestones::play);
    }
    // Kept in order of arrival with repeats, so comparing the whole list also catches a milestone
    // that comes twice. A new load does not clear it.
    QStringList names;

private:
    void loadready() { names << QStringLiteral("loadready"); }
    void loadcomplete() { names << QStringLiteral("loadcomplete"); }
    void playbackcompleted() { names << QStringLiteral("playbackcompleted"); }
    void play() { names << QStringLiteral("play"); }
};

class SoundPlayerStreamTest : public ::testing::Test
{
protected:
    // Runs once for each suite, and the parameterised fixtures below inherit it, so each of those
    // suites has a publisher of its own.
    static void SetUpTestSuite() { s_publisher = new DemoPublisher; }
    static void TearDownTestSuite()
    {
        delete s_publisher;
        s_publisher = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test body, so no test waits for a publisher
    // that is not there.
    void SetUp() override { ASSERT_TRUE(s_publisher->isRunning()); }

    // Faults become part of the path: "rate:60000" gives feedBase + "/fault/rate:60000/audio/" +
    // clip, and no faults give feedBase + "/audio/" + clip. The duration text is the same for
    // clips of 8 or 20 seconds; expected frame counts come from TestClip instead.
    void stream(const QString& clip, const QString& faults = {})
    {
        const QString prefix = faults.isEmpty() ? QString() : QStringLiteral("/fault/") + faults;
        m_player.setIsLocal(false);
        m_player.load(s_publisher->feedBase() + prefix + QStringLiteral("/audio/") + clip, QStringLiteral("00:04"));
    }
    // Runs the real event loop (the network) and the virtual clock (the sound) together.
    bool runUntil(const std::function<bool()>& done)
    {
        // The condition has a side effect: each look moves the virtual clock by kStepMs before
        // asking done(), so done() sees what that step caused. Virtual time therefore follows the
        // number of looks, not the time that really passes.
        return QTest::qWaitFor(
            [&] {
                m_clock.advance(kStepMs);
                return done();
            },
            kDeadlineMs);
    }
    bool playToTheEnd()
    {
        return runUntil([this] { return m_milestones.names.contains(QStringLiteral("playbackcompleted")); });
    }
    // Hidden files count too, so a leftover whose name starts with a dot is noticed as well.
    [[nodiscard]] QStringList cacheFiles() const { return QDir(m_cache.path()).entryList(QDir::Files | QDir::Hidden); }

    static DemoPublisher* s_publisher;
    // The order of these members matters: each is built from ones above it, and destruction runs
    // backwards, so the player goes before its sink, sources and clock, and the directories go
    // last.
    QTemporaryDir m_cache;
    QTemporaryDir m_storage;
    VirtualClock m_clock;
    // The downloader is not given the virtual clock. Its stall limit lies well below kDeadlineMs,
    // which leaves a stalled transfer time to fail before runUntil gives up.
    QtDownloader m_downloader{DownloaderSettings{.stallTimeoutMs = 2000, .progressIntervalMs = 20}};
    FfmpegAudioSourceFactory m_sources{m_downloader, m_clock, m_cache.path(), m_storage.path()};
    VirtualSink m_sink{m_clock, VirtualSink::Requests::Random, 11};
    SoundTouchStretcherFactory m_stretchers;
    Host m_host;
    SoundPlayer m_player{{m_clock, m_sources, m_sink, m_stretchers}, m_host};
    Milestones m_milestones{m_player};
};

DemoPublisher* SoundPlayerStreamTest::s_publisher = nullptr;

struct Clip
{
    const char* name;
    TestClip wanted;
};

void PrintTo(const Clip& clip, std::ostream* os)
{
    *os << clip.name;
}

class SoundPlayerClipTest : public SoundPlayerStreamTest, public ::testing::WithParamInterface<Clip>
{
};

TEST_P(SoundPlayerClipTest, PlaysAStreamedClipFromStartToEnd)
{
    const QString clip = DemoPublisher::clip(GetParam().wanted);
    ASSERT_FALSE(clip.isEmpty());
    stream(clip, QStringLiteral("rate:60000"));
    ASSERT_TRUE(playToTheEnd());
    // The position of loadcomplete after play does not show that bytes were still arriving: the
    // test without ranges below expects the same order for a file that is whole before it opens.
    EXPECT_EQ(m_milestones.names, (QStringList{QStringLiteral("loadready"), QStringLiteral("play"), QStringLiteral("loadcomplete"),
                                               QStringLiteral("playbackcompleted")}));
    EXPECT_FALSE(m_player.playing());
    // The expected count depends on the length alone: 4 seconds are 4 * kAudioFrameRate frames for
    // the 48000 Hz and the mono clip too, so the sink is fed at one rate whatever the file holds.
    EXPECT_EQ(m_sink.framesConsumed(), qint64(GetParam().wanted.seconds * kAudioFrameRate));
    EXPECT_EQ(m_player.controls()->stat()->text(), QStringLiteral("The slider and buttons control playback."));
}

// Each case after the first changes one property of the same 4-second clip, so the name of a
// failing case points to the property that matters.
INSTANTIATE_TEST_SUITE_P(
    Clips, SoundPlayerClipTest,
    ::testing::Values(Clip{"stereo44100", TestClip{.seconds = 4}}, Clip{"stereo48000", TestClip{.seconds = 4, .sampleRate = 48000}},
                      Clip{"mono", TestClip{.seconds = 4, .channels = 1}},
                      Clip{"indexAtTheEnd", TestClip{.seconds = 4, .indexAtFront = false}},
                      Clip{"bigPictureInTheIndex", TestClip{.seconds = 4, .coverBytes = 1'000'000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlayerStreamTest, AFileWithItsIndexAtTheEndFromAServerWithoutRangesPlaysOnceComplete)
{
    stream(DemoPublisher::clip(TestClip{.seconds = 4, .indexAtFront = false}), QStringLiteral("rate:60000,noranges"));
    ASSERT_TRUE(playToTheEnd());
    // It opens only once every byte is there, so it is complete before it plays.
    EXPECT_EQ(m_milestones.names, (QStringList{QStringLiteral("loadready"), QStringLiteral("play"), QStringLiteral("loadcomplete"),
                                               QStringLiteral("playbackcompleted")}));
    EXPECT_EQ(m_player.engine().loadStatus()->state, AudioLoadState::Complete);
    EXPECT_EQ(m_sink.framesConsumed(), 4 * kAudioFrameRate);
}

TEST_F(SoundPlayerStreamTest, ANewLoadLeavesNoCacheFileOfTheOldOneBehind)
{
    // The wait ends as soon as this long clip plays, so the next load interrupts it. The
    // playbackcompleted awaited afterwards can then only be the second episode's.
    stream(DemoPublisher::clip(TestClip{.seconds = 20}), QStringLiteral("rate:100000"));
    ASSERT_TRUE(runUntil([this] { return m_player.playing(); }));
    EXPECT_EQ(cacheFiles().size(), 1);
    stream(DemoPublisher::clip(TestClip{.seconds = 4}));
    ASSERT_TRUE(playToTheEnd());
    // Reaching the end does not remove the file: the finished episode still has its one.
    EXPECT_EQ(cacheFiles().size(), 1) << "only the second episode's";
}

// Closing the panel ends the episode: its cache file goes at once, whether the
// stream was still arriving or complete.
TEST_F(SoundPlayerStreamTest, ClosingThePanelRemovesTheCacheFile)
{
    for (const bool complete : {false, true}) {
        stream(DemoPublisher::clip(TestClip{.seconds = 20}), complete ? QString() : QStringLiteral("rate:100000"));
        // Both conditions must hold in the same look, so the download has to finish while sound is
        // left: 20 seconds at 100 ms a look allow about 200 looks.
        ASSERT_TRUE(runUntil([&] { return m_player.playing() && (!complete || m_player.engine().loadStatus()->state == AudioLoadState::Complete); }));
        EXPECT_EQ(cacheFiles().size(), 1);
        m_host.panel.hide();
        // No event loop runs between hide() and this check, so the file must be gone by the time
        // hide() returns.
        EXPECT_TRUE(cacheFiles().isEmpty()) << (complete ? "complete" : "arriving");
        EXPECT_FALSE(m_player.playing());
        // The second pass loads into the same player and needs the panel open again.
        m_host.panel.show();
    }
}

// Copies of one clip: in the storage directory, in another folder, and on the publisher.
struct Places
{
    QString inStorage;
    QString elsewhere;
    QString onPublisher;
};

struct LinkCase
{
    const char* name;
    // A function, because the directories and the publisher's address exist only once the test
    // runs, after the parameters were made.
    std::function<QString(const Places&)> link;
    bool plays;
};

void PrintTo(const LinkCase& link, std::ostream* os)
{
    *os << link.name;
}

class SoundPlayerLinkTest : public SoundPlayerStreamTest, public ::testing::WithParamInterface<LinkCase>
{
};

// What a feed's link may name: http(s) audio, or a downloaded copy in the
// storage directory. Anything else fails like a load that failed.
TEST_P(SoundPlayerLinkTest, PlaysOnlyStreamsAndStoredFiles)
{
    const QString clip = DemoPublisher::clip(TestClip{.seconds = 1});
    ASSERT_FALSE(clip.isEmpty());
    const QString original = QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + clip);
    QTemporaryDir elsewhere;
    const Places places{QDir(m_storage.path()).filePath(clip), QDir(elsewhere.path()).filePath(clip),
                        s_publisher->feedBase() + QStringLiteral("/audio/") + clip};
    // Both copies must exist, so that a refused path fails because of where it points and not
    // because nothing is there.
    ASSERT_TRUE(QFile::copy(original, places.inStorage) && QFile::copy(original, places.elsewhere));

    // Also false for the stored file: the link itself has to tell the player what it names.
    m_player.setIsLocal(false);
    m_player.load(GetParam().link(places), QStringLiteral("00:01"));
    if (GetParam().plays) {
        ASSERT_TRUE(playToTheEnd());
        EXPECT_EQ(m_sink.framesConsumed(), kAudioFrameRate);
    } else {
        ASSERT_TRUE(runUntil([this] { return m_player.engine().loadStatus()->state != AudioLoadState::Loading; }));
        // Five more virtual seconds give a late milestone or stray sound the chance to show up
        // before the checks.
        m_clock.advance(5000);
        EXPECT_EQ(m_player.engine().loadStatus()->state, AudioLoadState::Failed);
        EXPECT_TRUE(m_milestones.names.isEmpty()) << m_milestones.names.join(u',').toStdString();
        EXPECT_EQ(m_sink.framesConsumed(), 0);
    }
}

// The relative path is worked out from the current directory, so it does lead to the existing
// copy. Blanks and a line break around a good address must not matter.
INSTANTIATE_TEST_SUITE_P(
    Links, SoundPlayerLinkTest,
    ::testing::Values(LinkCase{"pathElsewhere", [](const Places& p) -> QString { return p.elsewhere; }, false},
                      LinkCase{"relativePath", [](const Places& p) -> QString { return QDir::current().relativeFilePath(p.elsewhere); }, false},
                      LinkCase{"fileUrlElsewhere", [](const Places& p) -> QString { return QUrl::fromLocalFile(p.elsewhere).toString(); }, false},
                      LinkCase{"ftp", [](const Places& p) -> QString { return QString(p.onPublisher).replace(QStringLiteral("http:"), QStringLiteral("ftp:")); }, false},
                      LinkCase{"data", [](const Places& p) -> QString {
                                   // Carries the complete clip inside the link, so the audio
                                   // itself gives no reason to fail.
                                   QFile file(p.elsewhere);
                                   return file.open(QIODevice::ReadOnly) ? QStringLiteral("data:audio/mp4;base64,") + QString::fromLatin1(file.readAll().toBase64()) : QString();
                               }, false},
                      LinkCase{"streamWithSpaces", [](const Places& p) -> QString { return u"  "_s + p.onPublisher + u" \n"_s; }, true},
                      LinkCase{"storedFile", [](const Places& p) -> QString { return p.inStorage; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fault
{
    const char* name;
    QString faults; // %1 stands for 60 % of the clip's size
    // Also decides how the test waits: with playbackcompleted in the list it plays to the end,
    // otherwise it waits until loading is over.
    QStringList milestones;
    // If false, the expected frame count is what the load status reports as decoded, since a cut
    // at a byte position gives no length known beforehand.
    bool wholeClip;
};

void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.name;
}

class SoundPlayerFaultTest : public SoundPlayerStreamTest, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(SoundPlayerFaultTest, CopesWithTheFault)
{
    const TestClip wanted{.seconds = 8};
    const QString clip = DemoPublisher::clip(wanted);
    ASSERT_FALSE(clip.isEmpty());
    const qint64 size = QFileInfo(QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + clip)).size();
    QString faults = GetParam().faults;
    // Only two cases carry the marker, and QString::arg warns when there is none. For a clip of
    // 200000 bytes, "drop:%1,rate:80000" becomes "drop:120000,rate:80000".
    if (faults.contains(QStringLiteral("%1")))
        faults = faults.arg(size * 6 / 10);
    stream(clip, faults);
    const QStringList& expected = GetParam().milestones;
    if (expected.contains(QStringLiteral("playbackcompleted"))) {
        ASSERT_TRUE(playToTheEnd());
    } else {
        ASSERT_TRUE(runUntil([this] { return m_player.engine().loadStatus()->state != AudioLoadState::Loading; }));
        m_clock.advance(10'000);
    }
    EXPECT_EQ(m_milestones.names, expected);
    EXPECT_FALSE(m_player.playing());
    // Every frame that could be decoded was heard, once.
    const qint64 decodable = GetParam().wholeClip ? qint64(wanted.seconds * kAudioFrameRate) : m_player.engine().loadStatus()->decoded.count();
    // Fewer frames would mean sound lost at the end, more would mean some of it played twice.
    EXPECT_EQ(m_sink.framesConsumed(), decodable);
    if (m_player.engine().loadStatus()->state == AudioLoadState::Failed) {
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
}

const QStringList kPlays{QStringLiteral("loadready"), QStringLiteral("play"), QStringLiteral("loadcomplete"),
                         QStringLiteral("playbackcompleted")};
// The rest never arrives, so loadcomplete is missing, yet the episode still ends with
// playbackcompleted once the decoded part is played.
const QStringList kPlaysWhatArrived{QStringLiteral("loadready"), QStringLiteral("play"), QStringLiteral("playbackcompleted")};

// An empty list means that not even loadready came: these loads break before anything can play.
// The same drop and short faults at 60 % of the file leave enough to open it and play that part.
INSTANTIATE_TEST_SUITE_P(
    Faults, SoundPlayerFaultTest,
    ::testing::Values(Fault{"slow", QStringLiteral("slow:300"), kPlays, true},
                      Fault{"rate", QStringLiteral("rate:80000"), kPlays, true},
                      Fault{"nolength", QStringLiteral("nolength"), kPlays, true},
                      Fault{"chunked", QStringLiteral("chunked"), kPlays, true},
                      Fault{"serverError", QStringLiteral("500"), {}, false},
                      Fault{"stall", QStringLiteral("stall:300"), {}, false},
                      Fault{"dropEarly", QStringLiteral("drop:1500"), {}, false},
                      Fault{"shortEarly", QStringLiteral("short:200"), {}, false},
                      Fault{"dropLate", QStringLiteral("drop:%1,rate:80000"), kPlaysWhatArrived, false},
                      Fault{"shortLate", QStringLiteral("short:%1,rate:80000"), kPlaysWhatArrived, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
