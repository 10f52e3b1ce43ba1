#pragma once

#include "platform/Downloader.h"
#include "platform/qt/FfmpegAudioProbe.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class DownloadPartFile;

struct DownloaderSettings
{
    // A transfer fails when no bytes arrive for this long (also before the answer starts).
    int stallTimeoutMs = 30'000;
    // Progress is reported at most this often, and at most this late after bytes arrive.
    int progressIntervalMs = 100;
    // What the network layer may hold for one transfer before it is written out.
    qint64 readBufferBytes = 1024 * 1024;
    // Whether a finished body, at this path, is what the final file must hold.
    std::function<bool(const QString& path)> acceptBody = opensAsAudio;
};

class QtDownloader final : public Downloader
{
public:
    explicit QtDownloader(DownloaderSettings settings = {});
    ~QtDownloader() override;

    DownloadId start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress,
                     CompleteHandler onComplete, FailureHandler onFailure) override;
    void cancel(DownloadId id) override;
    [[nodiscard]] QString partPath(DownloadId id) const override;

private:
    struct Transfer
    {
        QNetworkReply* reply = nullptr; // owned by the network manager; null when refused up front
        QTimer* progressTimer = nullptr; // a child of the reply
        QString finalPath;
        QString partPath;
        std::unique_ptr<DownloadPartFile> part; // opened once a 2xx answer starts
        qint64 total = -1;
        ProgressHandler onProgress;
        CompleteHandler onComplete;
        FailureHandler onFailure;
    };

    void onMetaData(DownloadId id);
    void onReadyRead(DownloadId id);
    void onFinished(DownloadId id);
    // Opens the part file for an answer that carries the whole file; otherwise
    // fails the transfer and returns false.
    [[nodiscard]] bool admit(DownloadId id);
    [[nodiscard]] bool openPart(Transfer& transfer);
    [[nodiscard]] bool writeAvailable(Transfer& transfer);
    // Returns whether the transfer still exists afterwards (the handler may cancel it).
    bool reportProgress(DownloadId id);
    void fail(DownloadId id, DownloadFailure failure);
    void complete(DownloadId id);
    [[nodiscard]] std::unique_ptr<Transfer> take(DownloadId id);

    DownloaderSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // The receiver of our connections to replies, so that a transfer is
    // detached without cutting the reply off from the network layer.
    QObject m_listener;
    std::map<DownloadId, std::unique_ptr<Transfer>> m_transfers;
    DownloadId m_nextId = 1;
};
