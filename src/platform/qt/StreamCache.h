#pragma once

#include "platform/Downloader.h"

#include <QString>
#include <QUrl>

#include <functional>

// The bytes of a stream in a cache file of their own as they arrive, never in
// memory. Destroying the cache stops the transfer and removes the file.
// Readers keep the file open: it is renamed when complete and removed when the
// transfer fails, and an open file reads on through both.
class StreamCache
{
public:
    struct Handlers
    {
        std::function<void()> onProgress;
        std::function<void()> onComplete;
        std::function<void()> onFailure;
    };

    // What a stream may put on disk: what a download may.
    static constexpr DownloadLimits kLimits = kEpisodeLimits;

    StreamCache(Downloader& downloader, const QUrl& url, QString path, const DownloadLimits& limits, Handlers handlers);
    ~StreamCache();
    StreamCache(const StreamCache&) = delete;
    StreamCache& operator=(const StreamCache&) = delete;

    [[nodiscard]] qint64 loaded() const { return m_loaded; }
    // -1 while the server has announced no length.
    [[nodiscard]] qint64 total() const { return m_total; }
    // Where the bytes so far can be opened; empty before any have arrived.
    [[nodiscard]] QString readablePath() const;
    // Ends the transfer; no handler runs afterwards.
    void stop();

    // A cache file name of this process in `directory`, not used before.
    [[nodiscard]] static QString newPath(const QString& directory);
    // Removes the cache files that processes no longer running left behind.
    static void removeStale(const QString& directory);

private:
    Downloader& m_downloader;
    QString m_path;
    Downloader::DownloadId m_id = 0;
    Handlers m_handlers;
    qint64 m_loaded = 0;
    qint64 m_total = -1;
    bool m_running = true;
    bool m_complete = false;
};
