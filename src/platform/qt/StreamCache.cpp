/*
 * Runs one download into a cache file and turns its callbacks into byte counts and two flags,
 * running and complete. Readers ask for the path that fits those flags: the part file during the
 * transfer, the final file after it. The constructor starts the transfer, and stop() or the
 * destructor ends it. File names carry the process id, so that a later process can tell leftovers
 * from files in use.
 */
#include "platform/qt/StreamCache.h"

#include "platform/qt/LiveProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <signal.h>

namespace {

const QString kPrefix = QStringLiteral("stream-");

// The decoder reads the cache as it arrives; nobody needs the finished body checked again.
DownloadLimits uncheckedBody(DownloadLimits limits)
{
    limits.checkFinishedBody = false;
    return limits;
}

} // namespace

StreamCache::StreamCache(Downloader& downloader, const QUrl& url, QString path, const DownloadLimits& limits, Handlers handlers)
    : m_downloader(downloader), m_path(std::move(path)), m_handlers(std::move(handlers))
{
    m_id = m_downloader.start(
        url, m_path,
        [this](qint64 loaded, qint64 total) {
            m_loaded = loaded;
            m_total = total;
            // The copy keeps the function object alive while it runs, even when m_handlers goes
            // away with the cache.
            const auto onProgress = m_handlers.onProgress; // it may destroy this cache
            if (onProgress)
                onProgress();
        },
        [this] {
            m_running = false;
            m_complete = true;
            // A server that announced no length leaves the total at -1 until here.
            m_total = m_loaded;
            const auto onComplete = m_handlers.onComplete;
            if (onComplete)
                onComplete();
        },
        [this](const DownloadFailure&) {
            m_running = false;
            const auto onFailure = m_handlers.onFailure;
            if (onFailure)
                onFailure();
        },
        uncheckedBody(limits));
}

StreamCache::~StreamCache()
{
    stop();
    if (m_complete)
        QFile::remove(m_path);
}

QString StreamCache::readablePath() const
{
    if (m_complete)
        return m_path;
    // After a failure or a stop m_running is false, so the path is empty even though m_loaded
    // keeps its count.
    return m_running && m_loaded > 0 ? m_downloader.partPath(m_id) : QString();
}

void StreamCache::stop()
{
    // Once the transfer has ended there is nothing to cancel, so a second call does nothing.
    if (m_running)
        m_downloader.cancel(m_id); // removes the part file
    m_running = false;
}

QString StreamCache::newPath(const QString& directory)
{
    static std::atomic<quint64> counter = 0;
    return QDir(directory).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) + u'-'
                                    + QString::number(++counter) + QStringLiteral(".mp4"));
}

void StreamCache::removeStale(const QString& directory)
{
    QDir dir(directory);
    for (const QString& name : dir.entryList({kPrefix + u'*'}, QDir::Files | QDir::Hidden)) {
        bool ok = false;
        // "stream-4711-3.mp4" loses its prefix, and the part before the first dash gives 4711. A
        // name without a number there is left alone.
        const qint64 pid = name.mid(kPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
        if (ok && !isLiveProcess(pid))
            dir.remove(name);
    }
}
