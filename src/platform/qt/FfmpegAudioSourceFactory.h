#pragma once

#include "platform/AudioSource.h"

#include <QString>

class Clock;
class Downloader;

// Makes FFmpeg sources: http(s) addresses are streamed into cache files in
// `cacheDirectory`, file addresses and absolute paths are read from disk.
class FfmpegAudioSourceFactory final : public AudioSourceFactory
{
public:
    // Removes the cache files left by processes that are no longer running,
    // and routes FFmpeg's own messages to the audio logging category.
    FfmpegAudioSourceFactory(Downloader& downloader, Clock& clock, QString cacheDirectory);

    [[nodiscard]] std::unique_ptr<AudioSource> open(const QUrl& address, AudioSourceHandlers handlers) override;

private:
    Downloader& m_downloader;
    Clock& m_clock;
    QString m_cacheDirectory;
};
