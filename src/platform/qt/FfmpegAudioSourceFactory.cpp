#include "platform/qt/FfmpegAudioSourceFactory.h"

#include "platform/qt/FfmpegAudioSource.h"
#include "platform/qt/QtAudioLogging.h"
#include "platform/qt/StreamCache.h"

#include <QDir>

extern "C" {
#include <libavutil/log.h>
}

namespace {

void forwardFfmpegMessage(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING || !lcAudio().isDebugEnabled())
        return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, int(sizeof line), &prefix);
    qCDebug(lcAudio) << "ffmpeg:" << QString::fromUtf8(line).trimmed();
}

} // namespace

FfmpegAudioSourceFactory::FfmpegAudioSourceFactory(Downloader& downloader, Clock& clock, QString cacheDirectory)
    : m_downloader(downloader), m_clock(clock), m_cacheDirectory(std::move(cacheDirectory))
{
    av_log_set_callback(forwardFfmpegMessage);
    QDir().mkpath(m_cacheDirectory);
    StreamCache::removeStale(m_cacheDirectory);
}

std::unique_ptr<AudioSource> FfmpegAudioSourceFactory::open(const QUrl& address, AudioSourceHandlers handlers)
{
    const QString scheme = address.scheme();
    if (scheme == u"http" || scheme == u"https")
        return FfmpegAudioSource::stream(m_downloader, address, StreamCache::newPath(m_cacheDirectory), std::move(handlers));
    if (address.isLocalFile())
        return FfmpegAudioSource::file(m_clock, address.toLocalFile(), std::move(handlers));
    if (scheme.isEmpty() && QDir::isAbsolutePath(address.path()))
        return FfmpegAudioSource::file(m_clock, address.path(), std::move(handlers));
    qCDebug(lcAudio) << "no way to load" << address.scheme() << "addresses";
    return FfmpegAudioSource::failed();
}
