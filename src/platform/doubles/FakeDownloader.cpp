/*
 * Simulates transfers without a network: start stores the handlers under a new id, and the test
 * then reports progress or ends the transfer by that id. Completing, failing and cancelling all go
 * through take, which removes the transfer first, so each one ends at most once. A completion or
 * failure handler can therefore start another transfer, or cancel its own id to no effect.
 */
#include "platform/doubles/FakeDownloader.h"

#include <QSaveFile>

Downloader::DownloadId FakeDownloader::start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress,
                                             CompleteHandler onComplete, FailureHandler onFailure, const DownloadLimits& limits)
{
    const DownloadId id = m_nextId++;
    m_starts.append({id, url, finalPath, limits});
    m_active.emplace(id, Active{finalPath, std::move(onProgress), std::move(onComplete), std::move(onFailure)});
    return id;
}

void FakeDownloader::cancel(DownloadId id)
{
    if (take(id))
        m_cancelled.append(id);
}

QString FakeDownloader::partPath(DownloadId id) const
{
    const auto it = m_active.find(id);
    // Final path "a/b.zip" with id 3 gives "a/b.zip.3.part"; an ended or unknown id gives a null
    // string.
    return it == m_active.end() ? QString() : it->second.finalPath + u'.' + QString::number(id) + u".part";
}

const FakeDownloader::Start& FakeDownloader::last() const
{
    Q_ASSERT(!m_starts.isEmpty());
    return m_starts.constLast();
}

bool FakeDownloader::progress(DownloadId id, qint64 loaded, qint64 total)
{
    const auto it = m_active.find(id);
    if (it == m_active.end())
        return false;
    if (it->second.onProgress)
        it->second.onProgress(loaded, total);
    return true;
}

bool FakeDownloader::complete(DownloadId id, const std::optional<QByteArray>& body)
{
    std::optional<Active> active = take(id);
    if (!active)
        return false;
    // An empty body still writes an empty file; only nullopt skips the write.
    if (body) {
        QSaveFile file(active->finalPath);
        // QSaveFile replaces the target only on commit, so the file is whole before the completion
        // handler below runs.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(*body) == body->size() && file.commit();
        if (!written)
            qFatal("FakeDownloader: the test's final path %s is not writable", qPrintable(active->finalPath));
    }
    if (active->onComplete)
        active->onComplete();
    return true;
}

bool FakeDownloader::fail(DownloadId id, DownloadFailure failure)
{
    std::optional<Active> active = take(id);
    if (!active)
        return false;
    if (active->onFailure)
        active->onFailure(failure);
    return true;
}

std::optional<FakeDownloader::Active> FakeDownloader::take(DownloadId id)
{
    const auto it = m_active.find(id);
    if (it == m_active.end())
        return std::nullopt;
    Active active = std::move(it->second);
    // The handlers were moved out above because erase destroys the stored entry.
    m_active.erase(it);
    return active;
}
