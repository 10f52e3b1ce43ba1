/*
 * Decides how an audio address is read: http and https become a cached stream, a path accepted by
 * isStoredFile() is read from disk, and anything else yields a source that has already failed, so
 * the caller gets an object in each case. Construction also prepares the cache directory and
 * redirects FFmpeg's log output.
 */
#include "platform/qt/FfmpegAudioSourceFactory.h"

#include "platform/qt/FfmpegAudioSource.h"
#include "platform/qt/QtAudioLogging.h"

#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

namespace {

void forwardFfmpegMessage(void* context, int level, const char* format, va_list arguments)
{
    // FFmpeg's level numbers rise as severity falls, so this drops what is less severe than a
    // warning. Checking first avoids formatting lines that nobody will see.
    if (level > AV_LOG_WARNING || !lcAudio().isDebugEnabled())
        return;
    char line[512];
    // Set to 1 for each message, so that each line names its FFmpeg context. Text beyond the
    // buffer is cut off.
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, int(sizeof line), &prefix);
    qCDebug(lcAudio) << "ffmpeg:" << QString::fromUtf8(line).trimmed();
}

} // namespace

FfmpegAudioSourceFactory::FfmpegAudioSourceFactory(Downloader& downloader, Clock& clock, QString cacheDirectory,
                                                   QString storageDirectory, const DownloadLimits& cacheLimits)
    : m_downloader(downloader), m_clock(clock), m_cacheDirectory(std::move(cacheDirectory)),
      m_storageDirectory(std::move(storageDirectory)), m_cacheLimits(cacheLimits)
{
    // FFmpeg has one log callback per process, so this also affects its use outside this factory.
    av_log_set_callback(forwardFfmpegMessage);
    QDir().mkpath(m_cacheDirectory);
    StreamCache::removeStale(m_cacheDirectory);
}

std::unique_ptr<AudioSource> FfmpegAudioSourceFactory::open(const QUrl& address, AudioSourceHandlers handlers)
{
    const QString scheme = address.scheme();
    if (scheme == u"http" || scheme == u"https")
        return FfmpegAudioSource::stream(m_downloader, address, StreamCache::newPath(m_cacheDirectory), m_cacheLimits,
                                         std::move(handlers));
    // An address without a scheme counts as a plain path. Any other scheme gives an empty path,
    // which isStoredFile() refuses.
    const QString path = address.isLocalFile() ? address.toLocalFile() : scheme.isEmpty() ? address.path() : QString();
    if (isStoredFile(path))
        return FfmpegAudioSource::file(m_clock, path, std::move(handlers));
    qCDebug(lcAudio) << "refused to load" << (path.isEmpty() ? scheme + u':' : path);
    return FfmpegAudioSource::failed();
}

// Only the downloaded copies are read from disk: whatever else a feed names
// (another folder, a path relative to the working directory, a device) is not
// the episode's audio. Links are resolved first, so none leads out.
bool FfmpegAudioSourceFactory::isStoredFile(const QString& path) const
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString storage = QDir(m_storageDirectory).canonicalPath();
    // The canonical path of a missing file is empty, so it is refused. Only direct children pass:
    // with storage in /data/ep, /data/ep/a.mp3 is accepted and /data/ep/x/a.mp3 is not.
    return !file.isEmpty() && !storage.isEmpty() && QFileInfo(file).absolutePath() == storage;
}
