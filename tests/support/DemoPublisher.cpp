/*
 * Runs the episode-maker and demo-publisher tools as child processes of a test. The constructor
 * gets the data directory, which is made or brought up to date once per test program, starts the
 * publisher on it and reads two addresses from its output; the first step that fails sets the
 * failure code and ends construction. clip() adds single files under audio/ in the same directory.
 * The request log is fetched and cleared over HTTP at the feed address.
 */
#include "support/DemoPublisher.h"

#include <sys/prctl.h>

#include <csignal>
#include <httplib.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <iostream>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Bounds one run of the maker; the wait for the lock before it has no limit.
constexpr int makeTimeoutMs = 120'000;
constexpr int startTimeoutMs = 10'000;
// Used for up to two waits, after SIGTERM and after SIGKILL, so stopping takes about ten seconds
// at worst.
constexpr int stopTimeoutMs = 5'000;

QString binaryDir()
{
    return QString::fromUtf8(CORVANE_BINARY_DIR);
}

QString tool(const QString& name)
{
    return QDir(binaryDir()).filePath(u"tools/%1/%1"_s.arg(name));
}

// An exclusive flock(2): the kernel wakes a waiter as soon as the holder
// releases it, and a holder that dies releases it too.
class MakerLock
{
public:
    // O_CLOEXEC keeps the descriptor out of the maker: a flock belongs to the open file, so a copy
    // inherited by a child would hold the lock after the close here.
    explicit MakerLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            // A failed lock ends in the same state as a failed open, so isLocked() covers both.
            m_fd = -1;
        }
    }
    ~MakerLock()
    {
        // Closing the descriptor releases the lock. The lock file itself stays, so that all
        // programs go on locking the same one.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    MakerLock(const MakerLock&) = delete;
    MakerLock& operator=(const MakerLock&) = delete;

    [[nodiscard]] bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Test programs run side by side. The maker puts what it makes in place
// atomically, so it may run in several at once; when something is still
// missing, the lock lets one of them make it while the others wait.
bool runMaker(const QStringList& arguments, bool missing)
{
    // Declared before the process, so it is destroyed after it: a maker that ran out of time is
    // killed by QProcess's destructor before the lock is released.
    std::optional<MakerLock> lock;
    if (missing && !lock.emplace(QDir(binaryDir()).filePath(u"test-episodes.lock"_s)).isLocked())
        return false;
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(tool(u"episode-maker"_s), arguments);
    // waitForFinished() is also false when the tool could not be started. The exit code means
    // something only after a normal exit, hence the order.
    return maker.waitForFinished(makeTimeoutMs) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
}

QString addressOf(const QByteArray& line, const QByteArray& prefix)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith(prefix) ? QString::fromLatin1(trimmed.mid(prefix.size())) : QString();
}

std::optional<httplib::Client> clientFor(const QString& base)
{
    const QUrl url(base);
    // QUrl::port() is -1 when the address names no port, so a base without one gives no client.
    if (!url.isValid() || url.port() <= 0)
        return std::nullopt;
    return std::optional<httplib::Client>(std::in_place, url.host().toStdString(), url.port());
}

} // namespace

QString TestClip::fileName() const
{
    // The default clip is clip-10000ms-44100hz-2ch-3chapters-nopns-front.mp4; fragmented with a
    // 500-byte cover it ends in -front-frag-covr500.mp4. clip() takes an existing file of this
    // name for the wanted clip, so a new field that changes the audio file must show in the name
    // too.
    return u"clip-%1ms-%2hz-%3ch-%4chapters-%5-%6.mp4"_s.arg(qRound64(seconds * 1000.0))
        .arg(sampleRate)
        .arg(channels)
        .arg(chapters)
        .arg(noiseSubstitution ? u"pns"_s : u"nopns"_s, indexAtFront ? u"front"_s : u"end"_s)
        .replace(u".mp4"_s, (fragmented ? u"-frag"_s : QString()) + (coverBytes > 0 ? u"-covr%1"_s.arg(coverBytes) : QString())
                     + (zeroLength ? u"-zerolength"_s : QString()) + u".mp4"_s);
}

QString DemoPublisher::dataDir()
{
    static std::once_flag once;
    // Stays empty when the maker fails; later calls in this program then return empty without
    // another try.
    static QString made;
    std::call_once(once, [] {
        const QString dir = QDir(binaryDir()).filePath(u"test-episodes"_s);
        // The maker is run even when the set is there: it remakes a set made from other content.
        const bool missing = !QFileInfo::exists(QDir(dir).filePath(u"manifest.json"_s));
        if (runMaker({ u"--demo"_s, u"--test"_s, u"--out"_s, dir }, missing))
            made = dir;
    });
    return made;
}

QString DemoPublisher::clip(const TestClip& wanted)
{
    const QString dir = dataDir();
    if (dir.isEmpty())
        return {};
    const QString name = wanted.fileName();
    const QString path = QDir(dir).filePath(u"audio/"_s + name);
    // The name stands for the content, so an existing file is used without running the maker.
    if (QFileInfo::exists(path))
        return name;
    QStringList arguments { u"--clip"_s, path, u"--seconds"_s, QString::number(wanted.seconds),
                            u"--sample-rate"_s, QString::number(wanted.sampleRate), u"--channels"_s, QString::number(wanted.channels),
                            u"--chapters"_s, QString::number(wanted.chapters) };
    // Passed when the field is false, which is its default, so a plain clip gets this flag.
    if (!wanted.noiseSubstitution)
        arguments << u"--no-pns"_s;
    if (!wanted.indexAtFront)
        arguments << u"--index-at-end"_s;
    if (wanted.fragmented)
        arguments << u"--fragmented"_s;
    if (wanted.coverBytes > 0)
        arguments << u"--cover-bytes"_s << QString::number(wanted.coverBytes);
    if (wanted.zeroLength)
        arguments << u"--zero-length"_s;
    return runMaker(arguments, true) ? name : QString();
}

QString DemoPublisher::settingsFile()
{
    return QDir(QString::fromUtf8(CORVANE_SOURCE_DIR)).filePath(u"tools/demo-publisher/publisher.ini"_s);
}

QList<DemoMember> DemoPublisher::members()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QList<DemoMember> result;
    const int count = settings.beginReadArray(u"members"_s);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // QSettings splits an unquoted INI value at its commas, so the parts are joined into one
        // string again.
        result.append(DemoMember { settings.value(u"login"_s).toString(), settings.value(u"password"_s).toString(),
                                   settings.value(u"subscriptions"_s).toStringList().join(u',') });
    }
    return result;
}

DemoPublisher::DemoPublisher(const QStringList& extraArguments)
{
    const QString data = dataDir();
    if (data.isEmpty()) {
        m_failure = Failure::NoEpisodes;
        return;
    }
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // canReadLine() and readLine() work on this channel; stderr is kept apart for the message on
    // failure.
    m_process.setReadChannel(QProcess::StandardOutput);
    // A test that dies (a crash, a time-out) takes its publisher with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 lets the system pick free ports, so publishers can run side by side. That is why the
    // addresses must be read back.
    m_process.start(tool(u"demo-publisher"_s), QStringList { u"--port"_s, u"0"_s, u"--member-port"_s, u"0"_s, u"--data"_s, data,
                                                            u"--settings"_s, settingsFile() } + extraArguments);
    // Tells only that the process was started, not that it is listening yet.
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_failure = Failure::NotStarted;
        return;
    }
    // The first two lines name the two addresses.
    const QDeadlineTimer deadline(startTimeoutMs);
    QList<QByteArray> lines;
    // Buffered lines are taken before waiting: both may arrive in one read, and waitForReadyRead()
    // waits for new data. It returns false when the process ends or time runs out, which ends the
    // loop.
    while (lines.size() < 2 && !deadline.hasExpired()) {
        if (m_process.canReadLine())
            lines.append(m_process.readLine());
        else if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    // value() gives an empty array for a line that never came, where at() would be out of range.
    m_feedBase = addressOf(lines.value(0), "listening on ");
    m_memberBase = addressOf(lines.value(1), "member server on ");
    if (m_feedBase.isEmpty() || m_memberBase.isEmpty()) {
        std::cerr << "demo-publisher did not start: " << m_process.readAllStandardError().toStdString() << '\n';
        m_failure = Failure::NoAddresses;
    }
}

DemoPublisher::~DemoPublisher()
{
    // Goes by the process and not by m_failure, since a publisher that gave no addresses may still
    // be running.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM to this child's PID
    if (!m_process.waitForFinished(stopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(stopTimeoutMs);
    }
}

QString DemoPublisher::audioUrl(const QString& fileName) const
{
    return m_feedBase + u"/audio/"_s + fileName;
}

QStringList DemoPublisher::requestLog() const
{
    std::optional<httplib::Client> client = clientFor(m_feedBase);
    if (!client)
        return {};
    // No address, a failed request and a status other than 200 all give an empty list, the same as
    // an empty log.
    const httplib::Result result = client->Get("/_log");
    if (!result || result->status != 200)
        return {};
    return QString::fromStdString(result->body).split(u'\n', Qt::SkipEmptyParts);
}

void DemoPublisher::clearRequestLog() const
{
    if (std::optional<httplib::Client> client = clientFor(m_feedBase))
        client->Get("/_log/clear");
}
