#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDownloader.h"
#include "storage/downloadmanager.h"
#include "shared/PeerReporter.h"
#include "support/DemoPublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>

#include <unistd.h>

namespace {

constexpr qint64 kBodyBytes = 500LL * 1024 * 1024;
const QString kEpisode = QStringLiteral("bench-500mb");

// A kibibyte figure from /proc/self/status ("VmRSS", "VmHWM").
qint64 statusKiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Sets the peak resident size back to the current one, so that the peak
// afterwards belongs to what runs from here on.
bool resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The episode file the publisher serves, made of varied bytes; removed again at the end.
class BenchEpisode
{
public:
    BenchEpisode() : m_path(DemoPublisher::dataDir() + QStringLiteral("/audio/") + kEpisode + QStringLiteral(".mp4"))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 written = 0; written < kBodyBytes; written += block.size()) {
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = char((i * 131 + written / block.size()) % 251);
            if (file.write(block) != block.size())
                return;
        }
        m_ok = file.flush();
    }
    ~BenchEpisode() { QFile::remove(m_path); }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

// The app's path: the download manager over the Qt downloader into the storage
// directory, with the rename at the end. Seconds, or nullopt on failure.
std::optional<double> appDownload(const QString& url, const QString& directory)
{
    const auto storage = QtAppStorage::open(directory);
    // The body is a pattern, not audio, so the audio check at the end (about
    // 8 ms for an hour of audio) is left out here.
    DownloaderSettings settings;
    settings.acceptBody = [](const QString&) { return true; };
    QtDownloader downloader(settings);
    QtClock clock;
    downloadmanager manager(downloader, *storage, clock);
    struct Ending
    {
        QEventLoop loop;
        bool completed = false;
        void complete() { completed = true; loop.quit(); }
        void fail() { loop.quit(); }
    } ending;
    manager.addEventListener(QStringLiteral("downloadcomplete"), &ending, &Ending::complete);
    manager.addEventListener(QStringLiteral("downloaderror"), &ending, &Ending::fail);
    QElapsedTimer timer;
    timer.start();
    manager.createLoader(url, kEpisode);
    ending.loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const bool whole = QFileInfo(directory + u'/' + kEpisode + QStringLiteral(".mp4")).size() == kBodyBytes;
    return ending.completed && whole ? std::optional(seconds) : std::nullopt;
}

// Puts the file's data on the disk, as the app does before its rename; seconds.
std::optional<double> syncToDisk(const QString& path)
{
    QFile file(path);
    QElapsedTimer timer;
    timer.start();
    if (!file.open(QIODevice::ReadWrite) || ::fdatasync(file.handle()) != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e9;
}

// curl on the same file from the same server; its own transfer time, without its start-up.
std::optional<double> curlDownload(const QString& url, const QString& file)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), file, QStringLiteral("-w"),
                                        QStringLiteral("%{time_total}"), url});
    if (!curl.waitForFinished(600'000) || curl.exitCode() != 0 || QFileInfo(file).size() != kBodyBytes)
        return std::nullopt;
    bool number = false;
    const double seconds = curl.readAllStandardOutput().trimmed().toDouble(&number);
    return number ? std::optional(seconds) : std::nullopt;
}

// 500 MiB over loopback from the demo publisher, by curl and by the app in
// turn. Time is the app's; the counters give both rates, their ratio (the
// goal is at least 0.8), the ratio to curl with its file synced as the app's
// is, and how far the app's resident memory rose above its idle figure
// during its downloads (the goal is under 32 MiB).
void BM_Download500MBAgainstCurl(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const BenchEpisode episode;
    DemoPublisher publisher;
    if (!episode.ok() || !publisher.isRunning()) {
        state.SkipWithError("no episode or no publisher");
        return;
    }
    const QString url = publisher.audioUrl(kEpisode + QStringLiteral(".mp4"));
    double appSeconds = 0;
    double curlSeconds = 0;
    double curlSyncedSeconds = 0;
    qint64 growthKiB = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        // The same file, warm in the page cache, for whichever goes first.
        const std::optional<double> viaCurl = curlDownload(url, dir.filePath(QStringLiteral("curl.mp4")));
        const std::optional<double> curlSync = syncToDisk(dir.filePath(QStringLiteral("curl.mp4")));
        QFile::remove(dir.filePath(QStringLiteral("curl.mp4")));
        const qint64 idleKiB = statusKiB("VmRSS");
        const bool peakReset = resetPeakRss();
        const std::optional<double> viaApp = appDownload(url, dir.filePath(QStringLiteral("storage")));
        if (!viaCurl || !curlSync || !viaApp || !peakReset) {
            state.SkipWithError("a download failed");
            return;
        }
        state.SetIterationTime(*viaApp);
        appSeconds += *viaApp;
        curlSeconds += *viaCurl;
        curlSyncedSeconds += *viaCurl + *curlSync;
        growthKiB = std::max(growthKiB, statusKiB("VmHWM") - idleKiB);
    }
    const double mib = double(kBodyBytes) / (1024.0 * 1024.0) * double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations() * kBodyBytes));
    state.counters["app_MiBps"] = mib / appSeconds;
    state.counters["curl_MiBps"] = mib / curlSeconds;
    state.counters["ratio_app_to_curl"] = curlSeconds / appSeconds;
    // The app syncs the file before its rename (a full disk may show only then);
    // on loopback that sync, not the network, sets the pace.
    state.counters["ratio_app_to_curl_synced"] = curlSyncedSeconds / appSeconds;
    state.counters["rss_growth_MiB"] = double(growthKiB) / 1024.0;
}
BENCHMARK(BM_Download500MBAgainstCurl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter&, BenchTargets&) {});
}
