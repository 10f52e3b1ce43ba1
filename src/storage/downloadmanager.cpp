/*
 * Runs one audio transfer at a time into the storage directory and turns its outcome into events.
 * Both loaders go through start(), which cancels the running transfer, resets the progress and
 * hands the downloader callbacks into this object; m_kind then decides which events they dispatch.
 * A today download is followed by a check that its file exists, a player download is not. The
 * generation number, raised by each start, lets a delayed step notice that a newer transfer has
 * taken over.
 */
#include "storage/downloadmanager.h"

#include "events/EventNames.h"
#include "platform/Clock.h"

#include <QUrl>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

DownloadErrorReason reasonOf(DownloadFailureKind kind)
{
    // There is no default case: the connection failures break out to the return below the switch,
    // which also serves a kind not listed here.
    switch (kind) {
    case DownloadFailureKind::UnsupportedUrl:
        return DownloadErrorReason::Address;
    case DownloadFailureKind::HttpStatus:
    case DownloadFailureKind::Refused:
    case DownloadFailureKind::TooLarge:
        return DownloadErrorReason::Server;
    case DownloadFailureKind::Unplayable:
        return DownloadErrorReason::Unplayable;
    case DownloadFailureKind::WriteFailed:
        return DownloadErrorReason::Storage;
    case DownloadFailureKind::Network:
    case DownloadFailureKind::Stalled:
    case DownloadFailureKind::Incomplete:
        break;
    }
    return DownloadErrorReason::Connection;
}

} // namespace

downloadmanager::downloadmanager(Downloader& downloader, AppStorage& storage, Clock& clock, const DownloadLimits& limits)
    : m_downloader(downloader)
    , m_limits(limits)
    , m_storage(storage)
    , m_clock(clock)
{
}

downloadmanager::~downloadmanager()
{
    // The downloader's callbacks hold a bare this, so a running transfer must not outlive the
    // manager.
    if (m_transfer != 0)
        m_downloader.cancel(m_transfer);
}

void downloadmanager::createLoader(const QString& url, const QString& guid)
{
    start(Kind::Player, url, guid);
}

void downloadmanager::createTodayLoader(const QString& url, const QString& guid)
{
    start(Kind::Today, url, guid);
    // Set after start(), because the cancel() inside it clears the flag. For a GUID that names no
    // file it stays true until the deferred fail() runs.
    m_downloading = true;
}

void downloadmanager::cancel()
{
    if (m_transfer != 0) {
        m_downloader.cancel(m_transfer); // its handlers never run
        m_transfer = 0;
    }
    m_downloading = false;
}

void downloadmanager::start(Kind kind, const QString& url, const QString& guid)
{
    cancel();
    const quint64 generation = ++m_generation;
    m_kind = kind;
    m_myguid = guid;
    m_mypercent = 0;
    m_bytesLoaded = 0;
    m_bytesTotal = -1;

    const auto path = filePath(guid);
    if (!path) {
        // Reported later, like every outcome of a transfer, so that the caller's
        // own steps after the start are done when its error listener runs.
        m_clock.callLater([this, alive = std::weak_ptr(m_alive), generation] {
            // The order matters: m_generation belongs to the manager and may be read only once it
            // is known to be alive. The second test drops the report when another start came in
            // between.
            if (!alive.expired() && generation == m_generation)
                fail(DownloadErrorReason::UnsafeGuid);
        });
        return;
    }
    m_transfer = m_downloader.start(
        // A feed's link may come with white space around it, as it does for playing.
        QUrl(url.trimmed(), QUrl::StrictMode), *path, [this](qint64 loaded, qint64 total) { onProgress(loaded, total); },
        [this] { onComplete(); }, [this](const DownloadFailure& failure) { fail(reasonOf(failure.kind)); }, m_limits);
}

void downloadmanager::onProgress(qint64 loaded, qint64 total)
{
    m_bytesLoaded = loaded;
    m_bytesTotal = total;
    // 1 of 8 bytes is 12.5, plus 0.5 and rounded down gives 13; 1 of 3 gives 33. A total of 0 or
    // -1 never reaches the division. Working in double keeps the multiplication by 100 from
    // overflowing.
    m_mypercent = total > 0 ? std::floor(double(loaded) * 100.0 / double(total) + 0.5)
                            : std::numeric_limits<double>::quiet_NaN();
    dispatchEvent(m_kind == Kind::Player ? Events::onprogress : Events::ontodayprogress);
}

void downloadmanager::onComplete()
{
    // The state is final before anyone hears of it: a listener may start the next transfer.
    m_transfer = 0;
    m_downloading = false;
    if (m_kind == Kind::Player) {
        dispatchEvent(Events::downloadcomplete);
        return;
    }
    // Both are copied before the dispatch, because a listener that starts another transfer
    // overwrites the members.
    const quint64 generation = m_generation;
    const QString guid = m_myguid;
    dispatchEvent(Events::todaydownloadcomplete);
    if (generation == m_generation) // a listener's new transfer has listeners of its own
        checkFile(guid);
}

void downloadmanager::fail(DownloadErrorReason reason)
{
    m_transfer = 0;
    m_downloading = false;
    // Set before the dispatch so that listeners can read the reason. A new start or a success does
    // not clear it, so it may belong to an earlier transfer.
    m_lasterror = reason;
    dispatchEvent(Events::downloaderror);
}

bool downloadmanager::checkExists(const QString& guid) const
{
    const auto name = episodeFileName(guid);
    return name && m_storage.exists(*name);
}

// Called directly, this dispatches before it returns, so listeners must already be attached.
void downloadmanager::checkFile(const QString& guid)
{
    if (checkExists(guid)) {
        dispatchEvent(Events::downloadcomplete);
        return;
    }
    m_lasterror = DownloadErrorReason::Storage;
    dispatchEvent(Events::downloaderror);
}

void downloadmanager::checkDirectory()
{
    m_guidArray.clear();
    const QString extension = u".mp4"_s;
    for (const QString& name : m_storage.fileNames()) {
        if (!name.endsWith(extension))
            continue;
        // "abc.mp4" gives "abc", which is listed only if episodeFileName() turns it back into
        // exactly "abc.mp4".
        const QString guid = name.chopped(extension.size());
        // Only names a download could have written (not ".mp4" itself, for instance).
        if (episodeFileName(guid) == name)
            m_guidArray.append(guid);
    }
}

// The file need not exist: start() asks for the path before anything is written there.
std::optional<QString> downloadmanager::filePath(const QString& guid) const
{
    const auto name = episodeFileName(guid);
    return name ? m_storage.filePath(*name) : std::nullopt;
}

// A GUID that gives no file name is answered with InvalidName, and the storage is not touched.
StorageStatus downloadmanager::deleteFile(const QString& guid)
{
    const auto name = episodeFileName(guid);
    return name ? m_storage.remove(*name) : StorageStatus::InvalidName;
}
