#pragma once

#include "platform/AudioSource.h"
#include "platform/Downloader.h"
#include "platform/qt/StreamCache.h"

#include <memory>

class Clock;
class FfmpegAvio;
class FfmpegDecoder;

// A source decoded with FFmpeg from a stream (through a cache file) or from a
// file on disk. It opens as soon as the sound can be decoded: an MP4 file
// with its index in front once the index has arrived; one with its index at
// the end once that end, asked for on its own, has arrived; one whose index
// in front waits for a big picture once the rest of the index has, the rest
// of the file then asked for past the picture (from a server that sends no
// part of a file both once every byte has); anything else once every byte has.
class FfmpegAudioSource final : public AudioSource
{
public:
    [[nodiscard]] static std::unique_ptr<FfmpegAudioSource> stream(Downloader& downloader, const QUrl& url, const QString& cachePath,
                                                                   const DownloadLimits& cacheLimits, AudioSourceHandlers handlers);
    [[nodiscard]] static std::unique_ptr<FfmpegAudioSource> file(Clock& clock, const QString& path, AudioSourceHandlers handlers);
    // For an address that names neither: it never loads.
    [[nodiscard]] static std::unique_ptr<FfmpegAudioSource> failed();
    ~FfmpegAudioSource() override;

    [[nodiscard]] AudioLoadState loadState() const override { return m_state; }
    [[nodiscard]] qint64 bytesLoaded() const override { return m_loaded; }
    [[nodiscard]] qint64 bytesTotal() const override;
    [[nodiscard]] Frames decodedLength() const override;
    AudioRead read(Frames position, std::span<float> out) override;
    void close() override;

private:
    explicit FfmpegAudioSource(AudioSourceHandlers handlers);

    void onCacheProgress();
    void onCacheComplete();
    void onCacheFailure();
    // What has arrived so far, from the stream that brings the audio.
    void takeLoaded();
    // A transfer of the file from `from` to its end beside the stream.
    [[nodiscard]] std::unique_ptr<StreamCache> fetchFrom(qint64 from, StreamCache::Handlers handlers);
    void fetchTail(qint64 from);
    void onTailComplete();
    // Asks for the file past the index, to go on without the picture in the box at `tagsBox`.
    void fetchRest(qint64 from, qint64 tagsBox);
    void onRestProgress(qint64 tagsBox);
    // A decoder of the fragments as they came knows no length: one of the whole file takes over.
    void decodeWholeFile();
    void openFile(const QString& path);
    // Opens the decoder over the bytes so far; `final`: no more will come.
    [[nodiscard]] bool tryOpen(bool final);
    void fail();
    // Runs a handler; false when the handler destroyed this source.
    [[nodiscard]] bool notify(const std::function<void()>& handler);
    [[nodiscard]] bool notifyProgress();
    [[nodiscard]] bool notifyArriving();

    AudioSourceHandlers m_handlers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<StreamCache> m_cache;
    // What fetchTail() needs: where the stream comes from, and what it may write.
    Downloader* m_downloader = nullptr;
    QUrl m_url;
    QString m_cacheDirectory;
    DownloadLimits m_cacheLimits;
    std::unique_ptr<StreamCache> m_tail;
    qint64 m_tailFrom = -1; // asked for once; -1 before
    // The rest of the file past the index, once it comes: then the stream from the start has stopped.
    std::unique_ptr<StreamCache> m_rest;
    bool m_restComes = false;
    FfmpegAvio* m_avio = nullptr; // m_bytes, and then the decoder's
    qint64 m_headLoaded = 0;      // what the stream from the start wrote
    std::unique_ptr<FfmpegAvio> m_bytes; // until the decoder takes them over
    std::unique_ptr<FfmpegDecoder> m_decoder;
    AudioLoadState m_state = AudioLoadState::Loading;
    qint64 m_loaded = 0;
    qint64 m_total = -1;
    // An index in front that still would not open: wait for the whole file.
    bool m_waitForAll = false;
    // Known not to open before every byte has arrived.
    bool m_untilComplete = false;
};
