#pragma once

#include "platform/AudioSource.h"
#include "platform/qt/StreamCache.h"

#include <QString>

class Clock;

// Makes FFmpeg sources: http(s) addresses are streamed into cache files in
// `cacheDirectory`; a file is read from disk only when it lies directly in
// `storageDirectory`, where the downloaded episodes are.
class FfmpegAudioSourceFactory final : public AudioSourceFactory
{
public:
    // Removes the cache files left by processes that are no longer running,
    // and routes FFmpeg's own messages to the audio logging category.
    FfmpegAudioSourceFactory(Downloader& downloader, Clock& clock, QString cacheDirectory, QString storageDirectory,
                             const DownloadLimits& cacheLimits = StreamCache::kLimits);

    [[nodiscard]] std::unique_ptr<AudioSource> open(const QUrl& address, AudioSourceHandlers handlers) override;

private:
    [[nodiscard]] bool isStoredFile(const QString& path) const;

    Downloader& m_downloader;
    Clock& m_clock;
    QString m_cacheDirectory;
    QString m_storageDirectory;
    DownloadLimits m_cacheLimits;
};
