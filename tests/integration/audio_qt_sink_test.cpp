#include "support/PanelHost.h"
#include "controls/ToggleControl.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "support/DemoPublisher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <set>

// Plays through Qt Multimedia on a PulseAudio server of the test's own with a
// null sink, which plays in real time into nothing.

void PrintTo(Frames frames, std::ostream* os)
{
    *os << frames.count() << " frames";
}

namespace {

// An upper limit for waits, not an expected duration: qWaitFor() returns as soon as its condition
// holds.
constexpr int kDeadlineMs = 10'000;

class PulseServer
{
public:
    PulseServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return;
        const QString socket = QDir(m_dir.path()).filePath(QStringLiteral("pulse.sock"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        // Off the session bus: each test's server would claim the same bus name.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                  QStringLiteral("--log-level=error"), QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("-L"),
                                  QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_process.waitForStarted(kDeadlineMs))
            return;
        if (QTest::qWaitFor([&] { return QFileInfo::exists(socket) || m_process.state() == QProcess::NotRunning; }, kDeadlineMs)
            && m_process.state() == QProcess::Running) {
            // Read once, when Qt's sound engine starts: before anything touches Qt Multimedia.
            qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
            m_running = true;
        }
    }
    ~PulseServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        m_process.terminate(); // this child only, by its PID
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] bool isRunning() const { return m_running; }
    // A stalled server: it runs no more until resumed (this child only, by its PID).
    void stall() { ::kill(pid_t(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_running = false;
};

// A sound of `frames` frames of a quiet constant level; `gaps` reads give nothing
// first; `onRead` runs after each read.
struct Tone
{
    qint64 frames = 0;
    int gaps = 0;
    std::function<void()> onRead;
    qint64 read = 0;
    int calls = 0;

    AudioPullHandler handler()
    {
        return [this](std::span<float> out) {
            ++calls;
            if (gaps > 0) {
                --gaps;
                return AudioRead{};
            }
            const qint64 wanted = qint64(out.size()) / kAudioChannels;
            const qint64 count = std::clamp<qint64>(frames - read, 0, wanted);
            std::fill(out.begin(), out.begin() + count * kAudioChannels, 0.1f);
            read += count;
            if (onRead)
                onRead();
            return AudioRead{count, read >= frames};
        };
    }
};

class QtAudioSinkTest : public ::testing::Test
{
protected:
    // One server serves the whole suite, because Qt reads the server address only once per
    // process.
    static void SetUpTestSuite() { s_server = new PulseServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!s_server->isRunning())
            GTEST_SKIP() << "no PulseAudio server to play on (install pulseaudio)";
        m_output = createSystemAudioOutput(m_clock);
        ASSERT_TRUE(dynamic_cast<QtAudioOutput*>(m_output.get())) << "the null sink is a device";
    }

    static PulseServer* s_server;
    QtClock m_clock;
    std::unique_ptr<AudioOutput> m_output;
};

PulseServer* QtAudioSinkTest::s_server = nullptr;

TEST_F(QtAudioSinkTest, PlaysEveryFrameAndReportsTheEndOnce)
{
    Tone tone{.frames = kAudioFrameRate / 4};
    int ends = 0;
    auto channel = m_output->start(tone.handler(), [&] { ++ends; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, kDeadlineMs));
    // Goes on running the event loop after the first end, so that a second report would be
    // counted.
    QTest::qWait(100);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(tone.read, tone.frames);
    EXPECT_EQ(channel->position(), Frames(tone.frames)) << "the end comes once everything has been played";
}

TEST_F(QtAudioSinkTest, RecoversFromReadsThatGetNothing)
{
    Tone tone{.frames = kAudioFrameRate / 4, .gaps = 3};
    bool ended = false;
    auto channel = m_output->start(tone.handler(), [&] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kDeadlineMs));
    EXPECT_EQ(tone.read, tone.frames);
    // Each of the three empty reads counts as one underrun, and the end of the sound adds none.
    EXPECT_EQ(channel->underruns(), 3);
}

TEST_F(QtAudioSinkTest, AStoppedChannelPullsNoMore)
{
    // A minute of sound, far longer than the test runs, so the end cannot come by itself.
    Tone tone{.frames = kAudioFrameRate * 60};
    bool ended = false;
    auto channel = m_output->start(tone.handler(), [&] { ended = true; });
    // Stops only after a tenth of a second of sound has been pulled, when the channel is certainly
    // running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tone.read > kAudioFrameRate / 10; }, kDeadlineMs));
    channel->stop();
    const int calls = tone.calls;
    const Frames position = channel->position();
    QTest::qWait(200);
    EXPECT_EQ(tone.calls, calls);
    EXPECT_EQ(channel->position(), position);
    EXPECT_FALSE(ended);
}

// A sound server that stalls (stopped by a signal here) plays nothing: what it
// has not taken is not heard, and the end waits for it. It stalls as it is
// handed the frames at the middle of the sound, then the last ones.
TEST_F(QtAudioSinkTest, AStalledServerHearsNothing)
{
    const auto resume = qScopeGuard([] { s_server->resume(); });
    for (const qint64 stallAt : {qint64(kAudioFrameRate / 2), qint64(kAudioFrameRate)}) {
        SCOPED_TRACE(stallAt);
        Tone tone{.frames = kAudioFrameRate};
        bool stalled = false;
        tone.onRead = [&] {
            if (!stalled && tone.read >= stallAt) {
                s_server->stall();
                stalled = true;
            }
        };
        int ends = 0;
        auto channel = m_output->start(tone.handler(), [&] { ++ends; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return stalled; }, kDeadlineMs));
        QTest::qWait(1500); // ten times the channel's buffer
        EXPECT_LT(channel->position(), Frames(tone.read)) << "the frames just handed over are not heard";
        EXPECT_EQ(ends, 0);
        s_server->resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, kDeadlineMs));
        EXPECT_EQ(channel->position(), Frames(tone.frames));
    }
}

using Host = PanelHost;

// The whole plain path on real parts: a stream from the demo publisher, the
// FFmpeg source, the device, the real clock.
TEST_F(QtAudioSinkTest, ThePlayerPlaysAStreamThroughTheDevice)
{
    const DemoPublisher publisher;
    ASSERT_TRUE(publisher.isRunning());
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory sources(downloader, m_clock, cache.path(), cache.path());
    Host host;
    SoundTouchStretcherFactory stretchers;
    SoundPlayer player({m_clock, sources, *m_output, stretchers}, host);
    player.addEventListener(QStringLiteral("playbackcompleted"), &host, &Host::playbackcompleted);
    player.setIsLocal(false);
    player.load(publisher.audioUrl(DemoPublisher::clip(TestClip{.seconds = 1})), QStringLiteral("00:01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.completed; }, kDeadlineMs));
    EXPECT_FALSE(player.playing());
    EXPECT_NEAR(double(player.engine().pausePosition()), 1000.0, 50.0);
}

} // namespace
