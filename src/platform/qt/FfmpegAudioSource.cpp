/*
 * Turns a stream or a stored file into readable sound and tells the listener as bytes arrive.
 * Progress and completion of the cache first take over the byte counts, then try to open the
 * decoder or let an open one read further. tryOpen() may start one extra transfer, for the end of
 * the file or for the part past a picture. A handler may destroy the source, so after calling one
 * the code goes on only if notify() and its siblings return true.
 */
#include "platform/qt/FfmpegAudioSource.h"

#include "platform/Clock.h"
#include "platform/qt/FfmpegAvio.h"
#include "platform/qt/FfmpegDecoder.h"
#include "platform/qt/FfmpegMp4Layout.h"
#include "platform/qt/QtAudioLogging.h"
#include "platform/qt/StreamCache.h"

#include <QFileInfo>

namespace {
// A picture smaller than this is fetched with the index: asking for the rest would cost more.
constexpr qint64 kPictureBytes = 64 * 1024;
// The most asked for twice after the audio: an index of six hours is 4 MB, more is another file's worth.
constexpr qint64 kTailBytes = 16 * 1024 * 1024;
} // namespace

std::unique_ptr<FfmpegAudioSource> FfmpegAudioSource::stream(Downloader& downloader, const QUrl& url, const QString& cachePath,
                                                             const DownloadLimits& cacheLimits, AudioSourceHandlers handlers)
{
    std::unique_ptr<FfmpegAudioSource> source(new FfmpegAudioSource(std::move(handlers)));
    FfmpegAudioSource* self = source.get();
    source->m_downloader = &downloader;
    source->m_url = url;
    source->m_cacheDirectory = QFileInfo(cachePath).absolutePath();
    source->m_cacheLimits = cacheLimits;
    source->m_cache = std::make_unique<StreamCache>(downloader, url, cachePath, cacheLimits,
                                                    StreamCache::Handlers{[self] { self->onCacheProgress(); },
                                                                          [self] { self->onCacheComplete(); },
                                                                          [self] { self->onCacheFailure(); }});
    return source;
}

// Opening is put off through the clock so that the caller can hold the source before a handler
// runs. The source may be gone by then, which the weak pointer shows before `self` is used.
std::unique_ptr<FfmpegAudioSource> FfmpegAudioSource::file(Clock& clock, const QString& path, AudioSourceHandlers handlers)
{
    std::unique_ptr<FfmpegAudioSource> source(new FfmpegAudioSource(std::move(handlers)));
    clock.callLater([alive = std::weak_ptr<bool>(source->m_alive), self = source.get(), path] {
        if (!alive.expired())
            self->openFile(path);
    });
    return source;
}

std::unique_ptr<FfmpegAudioSource> FfmpegAudioSource::failed()
{
    std::unique_ptr<FfmpegAudioSource> source(new FfmpegAudioSource({}));
    source->m_state = AudioLoadState::Failed;
    return source;
}

FfmpegAudioSource::FfmpegAudioSource(AudioSourceHandlers handlers) : m_handlers(std::move(handlers)) {}

FfmpegAudioSource::~FfmpegAudioSource() = default;

// An unknown length reads as 0 while loading; once loading has ended, the bytes that came count as
// the whole.
qint64 FfmpegAudioSource::bytesTotal() const
{
    if (m_total >= 0)
        return m_total;
    return m_state == AudioLoadState::Loading ? 0 : m_loaded;
}

Frames FfmpegAudioSource::decodedLength() const
{
    return m_decoder ? m_decoder->decodedLength() : Frames();
}

AudioRead FfmpegAudioSource::read(Frames position, std::span<float> out)
{
    if (!m_decoder)
        return {0, m_state != AudioLoadState::Loading};
    return m_decoder->read(position, out);
}

// An open decoder is told that nothing more comes and can still play what arrived; without one the
// bytes are dropped. Once loading has ended this does nothing, so Complete or Failed is not
// overwritten.
void FfmpegAudioSource::close()
{
    if (m_state != AudioLoadState::Loading)
        return;
    m_state = AudioLoadState::Closed;
    if (m_decoder) {
        m_decoder->setAvailable(m_headLoaded, m_total, true);
        m_cache->stop();
        if (m_rest)
            m_rest->stop();
    } else {
        m_bytes.reset();
        m_cache.reset();
        m_rest.reset();
    }
    m_tail.reset();
}

// With m_tailFrom at 5,000,000 and 200,000 bytes of the rest, m_loaded becomes 5,200,000.
// m_headLoaded keeps its last value, because the decoder must not take the gap between the two
// parts as arrived.
void FfmpegAudioSource::takeLoaded()
{
    if (m_restComes) {
        // The skipped picture counts as there: nothing waits for it, and the whole is the file's length.
        m_loaded = m_tailFrom + m_rest->loaded();
        m_avio->setTailAvailable(m_rest->loaded());
        return;
    }
    m_loaded = m_headLoaded = m_cache->loaded();
    m_total = m_cache->total();
}

void FfmpegAudioSource::onCacheProgress()
{
    takeLoaded();
    if (!m_decoder) {
        if (!tryOpen(false)) {
            static_cast<void>(notifyArriving());
            return;
        }
        if (!notify(m_handlers.onOpen))
            return;
    }
    m_decoder->setAvailable(m_headLoaded, m_total, false);
    static_cast<void>(notifyProgress());
}

// Also runs when the rest past a picture is complete; m_total then stays the full length, as the
// head stops short of it. The state changes before a handler runs, so handlers see Complete.
void FfmpegAudioSource::onCacheComplete()
{
    takeLoaded();
    if (!m_restComes)
        m_total = m_loaded;
    m_state = AudioLoadState::Complete;
    m_tail.reset();
    if (m_decoder && m_decoder->readsFragments())
        decodeWholeFile();
    if (m_decoder) {
        m_decoder->setAvailable(m_headLoaded, m_total, true);
    } else {
        if (!tryOpen(true)) {
            qCDebug(lcAudio) << "the stream holds no sound this can decode";
            fail();
            return;
        }
        if (!notify(m_handlers.onOpen) || !notifyProgress())
            return;
    }
    static_cast<void>(notify(m_handlers.onComplete));
}

// With a decoder open no handler is called, and the failure shows only in loadState().
void FfmpegAudioSource::onCacheFailure()
{
    m_tail.reset();
    if (m_decoder) {
        m_state = AudioLoadState::Failed;
        m_decoder->setAvailable(m_headLoaded, m_total, true); // what has arrived plays to its end
        return;
    }
    fail();
}

// All bytes are there at once, so the index scan and the extra transfers are passed over, and the
// handlers run in the same order as for a stream.
void FfmpegAudioSource::openFile(const QString& path)
{
    const QFileInfo info(path);
    m_bytes = info.isFile() ? FfmpegAvio::open(path) : nullptr;
    if (!m_bytes) {
        qCDebug(lcAudio) << "cannot read" << path;
        fail();
        return;
    }
    m_loaded = m_headLoaded = info.size();
    m_total = m_loaded;
    m_state = AudioLoadState::Complete;
    if (!tryOpen(true)) {
        qCDebug(lcAudio) << path << "holds no sound this can decode";
        fail();
        return;
    }
    if (notify(m_handlers.onOpen) && notifyProgress())
        static_cast<void>(notify(m_handlers.onComplete));
}

bool FfmpegAudioSource::tryOpen(bool final)
{
    if (!m_bytes && m_cache) {
        const QString path = m_cache->readablePath();
        m_bytes = path.isEmpty() ? nullptr : FfmpegAvio::open(path);
        m_avio = m_bytes.get();
    }
    if (!m_bytes)
        return false;
    // At the end of a stream read from the start, the size is what arrived. Past a skipped picture
    // the head is shorter than the file, so the size must stay m_total.
    m_bytes->setAvailable(m_headLoaded, final && !m_restComes ? m_headLoaded : m_total);
    // While bytes arrive only an MP4 index that has arrived, and a known length, tell what can be decoded.
    if (!final && (m_waitForAll || m_total < 0)) {
        m_untilComplete = true;
        return false;
    }
    if (!final && !m_bytes->hasTail()) {
        const Mp4Layout layout = scanMp4Index(*m_bytes);
        // If the audio of a 92,000,000-byte file ends at 90,000,000, the last 2,000,000 fit
        // kTailBytes and are fetched. If it ends at 60,000,000, the 32,000,000 left are too many
        // and the index comes with the stream.
        if (layout.index == Mp4Index::AtEnd && layout.afterAudio > 0 && layout.afterAudio < m_total
            && m_total - layout.afterAudio <= kTailBytes && m_tailFrom < 0)
            fetchTail(layout.afterAudio);
        // With indexEnd at 900,000 and 100,000 bytes here, 800,000 are outstanding, more than
        // kPictureBytes (65,536), so the rest is asked for. With 850,000 here the stream simply
        // goes on.
        if (layout.tagsBox > 0 && layout.indexEnd - m_headLoaded > kPictureBytes && layout.indexEnd < m_total && m_tailFrom < 0)
            fetchRest(layout.indexEnd, layout.tagsBox);
        if (layout.index != Mp4Index::InFront) {
            // Without the end asked for on its own, the index comes last, with the stream.
            m_untilComplete = layout.index == Mp4Index::NotMp4 || (layout.index == Mp4Index::AtEnd && !m_tail);
            return false;
        }
    }
    // Once open, the decoder owns the bytes and takeLoaded() reaches them through m_avio. If it
    // does not open, m_waitForAll stops further tries until the stream is complete.
    m_decoder = FfmpegDecoder::open(std::move(m_bytes));
    if (!m_decoder)
        m_waitForAll = true;
    return m_decoder != nullptr;
}

// Setting m_tailFrom also marks the extra transfer as used: tryOpen() asks for one only while it
// is negative.
std::unique_ptr<StreamCache> FfmpegAudioSource::fetchFrom(qint64 from, StreamCache::Handlers handlers)
{
    m_tailFrom = from;
    DownloadLimits limits = m_cacheLimits;
    limits.fromByte = from;
    return std::make_unique<StreamCache>(*m_downloader, m_url, StreamCache::newPath(m_cacheDirectory), limits, std::move(handlers));
}

void FfmpegAudioSource::fetchTail(qint64 from)
{
    qCDebug(lcAudio) << "the index lies after the audio: asking for the bytes from" << from;
    m_tail = fetchFrom(from, {{}, [this] { onTailComplete(); }, [this] {
                                  // The index then comes with the rest of the stream.
                                  qCDebug(lcAudio) << "the end of the file did not come on its own";
                                  m_tail.reset();
                                  if (!m_decoder) {
                                      m_untilComplete = true;
                                      static_cast<void>(notifyArriving());
                                  }
                              }});
}

// The tail counts only if it is exactly the missing length: 2,000,000 bytes for a total of
// 92,000,000 and a start at 90,000,000. Otherwise the stream goes on and brings the index itself.
void FfmpegAudioSource::onTailComplete()
{
    const bool whole = m_tail->loaded() == m_total - m_tailFrom;
    const bool added = whole && m_bytes && m_bytes->addTail(m_tail->readablePath(), m_tailFrom);
    if (added)
        m_bytes->setTailAvailable(m_tail->loaded());
    m_tail.reset(); // the file goes; the open copy reads on
    if (!added || m_decoder || !tryOpen(false))
        return;
    m_decoder->setAvailable(m_headLoaded, m_total, false);
    if (notify(m_handlers.onOpen))
        static_cast<void>(notifyProgress());
}

void FfmpegAudioSource::fetchRest(qint64 from, qint64 tagsBox)
{
    qCDebug(lcAudio) << "the index waits for a picture: asking for the bytes from" << from;
    // Until m_restComes is set, the stream from the start is the fallback and a failure only drops
    // this transfer. Afterwards this transfer is the stream, so its failure is the stream's.
    m_rest = fetchFrom(from, {[this, tagsBox] { onRestProgress(tagsBox); }, [this] { onCacheComplete(); }, [this] {
                                  if (m_restComes) {
                                      onCacheFailure();
                                      return;
                                  }
                                  // The picture then comes with the rest of the stream.
                                  qCDebug(lcAudio) << "the rest of the file did not come on its own";
                                  m_rest.reset();
                              }});
}

// The stream from the start is given up only once bytes of the rest have come and their file
// opens. If the decoder opened meanwhile, the rest is dropped instead.
void FfmpegAudioSource::onRestProgress(qint64 tagsBox)
{
    if (!m_restComes) {
        if (m_decoder || !m_bytes || !m_bytes->addTail(m_rest->readablePath(), m_tailFrom)) {
            m_rest.reset();
            return;
        }
        // The picture is never fetched: the stream from the start stops, and its bytes so far stay readable.
        m_restComes = true;
        m_cache->stop();
        m_bytes->skipBox(tagsBox);
    }
    onCacheProgress();
}

// The old decoder stays if the new one does not open. m_avio has to change together with it,
// because the old bytes go with the old decoder.
void FfmpegAudioSource::decodeWholeFile()
{
    const QString path = m_cache->readablePath();
    std::unique_ptr<FfmpegAvio> whole = path.isEmpty() ? nullptr : FfmpegAvio::open(path);
    if (!whole)
        return;
    whole->setAvailable(m_loaded, m_loaded);
    FfmpegAvio* avio = whole.get();
    if (std::unique_ptr<FfmpegDecoder> decoder = FfmpegDecoder::open(std::move(whole))) {
        m_decoder = std::move(decoder); // a read after this seeks, and a seek is exact
        m_avio = avio;
    }
}

// The handler comes last, after the state is set and everything is dropped, because it may destroy
// the source.
void FfmpegAudioSource::fail()
{
    m_tail.reset();
    m_rest.reset();
    m_state = AudioLoadState::Failed;
    m_decoder.reset();
    m_bytes.reset();
    m_cache.reset(); // nothing will play: the cache file goes at once
    static_cast<void>(notify(m_handlers.onFailure));
}

// The weak pointer is a local, so it can still be asked when the source is gone. On false the
// caller must return without touching a member.
bool FfmpegAudioSource::notify(const std::function<void()>& handler)
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto call = handler; // the handler may destroy this source, and itself with it
    if (call)
        call();
    return !alive.expired();
}

bool FfmpegAudioSource::notifyProgress()
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto call = m_handlers.onProgress;
    if (call)
        call(m_loaded, bytesTotal());
    return !alive.expired();
}

bool FfmpegAudioSource::notifyArriving()
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto call = m_handlers.onArriving;
    if (call)
        call(m_loaded, bytesTotal(), m_untilComplete);
    return !alive.expired();
}
