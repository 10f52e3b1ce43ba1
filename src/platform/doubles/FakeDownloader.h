#pragma once

#include "platform/Downloader.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>

// Records every start; the test drives each transfer's progress, completion
// and failure, on its own stack.
class FakeDownloader final : public Downloader
{
public:
    struct Start
    {
        DownloadId id = 0;
        QUrl url;
        QString finalPath;
        DownloadLimits limits;
    };

    DownloadId start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress,
                     CompleteHandler onComplete, FailureHandler onFailure, const DownloadLimits& limits = {}) override;
    void cancel(DownloadId id) override;
    [[nodiscard]] QString partPath(DownloadId id) const override;

    // Every start, in order, including finished and cancelled transfers.
    [[nodiscard]] const QList<Start>& starts() const { return m_starts; }
    // The transfer started last; starts() must not be empty.
    [[nodiscard]] const Start& last() const;
    [[nodiscard]] bool isActive(DownloadId id) const { return m_active.contains(id); }
    [[nodiscard]] int activeCount() const { return int(m_active.size()); }
    [[nodiscard]] const QList<DownloadId>& cancelled() const { return m_cancelled; }

    // Each returns whether a handler ran: false for transfers no longer active.
    bool progress(DownloadId id, qint64 loaded, qint64 total);
    // Writes body to the final path (replacing a file there) as a finished
    // transfer would, then completes; with no body the final file is left alone,
    // for a file system that loses it.
    bool complete(DownloadId id, const std::optional<QByteArray>& body = QByteArray());
    bool fail(DownloadId id, DownloadFailure failure);

private:
    struct Active
    {
        QString finalPath;
        ProgressHandler onProgress;
        CompleteHandler onComplete;
        FailureHandler onFailure;
    };

    [[nodiscard]] std::optional<Active> take(DownloadId id);

    QList<Start> m_starts;
    QList<DownloadId> m_cancelled;
    std::map<DownloadId, Active> m_active;
    DownloadId m_nextId = 1;
};
