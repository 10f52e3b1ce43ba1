#include "platform/qt/QtDownloader.h"

#include "platform/qt/DownloadPartFile.h"
#include "platform/qt/HttpLogging.h"
#include "platform/qt/HttpUrl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

DownloadFailureKind failureKindOf(QNetworkReply::NetworkError error, bool endedShort)
{
    // Only the transfer timeout aborts a reply we still listen to.
    if (error == QNetworkReply::OperationCanceledError)
        return DownloadFailureKind::Stalled;
    if (error == QNetworkReply::RemoteHostClosedError && endedShort)
        return DownloadFailureKind::Incomplete;
    return DownloadFailureKind::Network;
}

[[nodiscard]] bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A length that is not one number of bytes (negative, or two that differ) leaves
// the end of the body unknown: Qt then reads to the close, and a cut connection
// would pass for the whole file.
[[nodiscard]] bool hasUsableLength(const QNetworkReply& reply)
{
    if (!reply.hasRawHeader(QByteArrayLiteral("Content-Length")))
        return true;
    bool number = false;
    return reply.rawHeader(QByteArrayLiteral("Content-Length")).trimmed().toLongLong(&number) >= 0 && number;
}

// A 206 whose Content-Range starts where asked: "bytes FIRST-LAST/SIZE".
[[nodiscard]] bool startsAt(const QNetworkReply& reply, qint64 fromByte)
{
    const QByteArray range = reply.rawHeader(QByteArrayLiteral("Content-Range")).trimmed();
    const QByteArray prefix = QByteArrayLiteral("bytes ") + QByteArray::number(fromByte) + '-';
    return range.startsWith(prefix);
}

// Without a range asked for anything but 200 is not the whole file; with one
// only its 206 is what was asked for. The file must be the body byte for
// byte, not a compressed form of it.
[[nodiscard]] bool carriesWhatWasAsked(const QNetworkReply& reply, qint64 fromByte)
{
    const QByteArray encoding = reply.rawHeader(QByteArrayLiteral("Content-Encoding")).trimmed().toLower();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool expected = fromByte > 0 ? status == 206 && startsAt(reply, fromByte) : status == 200;
    return expected && (encoding.isEmpty() || encoding == "identity") && hasUsableLength(reply);
}

} // namespace

QtDownloader::QtDownloader(DownloaderSettings settings)
    : m_settings(settings)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

QtDownloader::~QtDownloader()
{
    while (!m_transfers.empty())
        cancel(m_transfers.begin()->first); // removes each part file
}

Downloader::DownloadId QtDownloader::start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress,
                                           CompleteHandler onComplete, FailureHandler onFailure, const DownloadLimits& limits)
{
    const DownloadId id = m_nextId++;
    auto transfer = std::make_unique<Transfer>();
    transfer->finalPath = finalPath;
    // One part file per transfer: a restart never writes into a transfer still
    // running. Its name is short, beside a final name that may be 255 bytes long.
    transfer->partPath = QFileInfo(finalPath).absolutePath() + QStringLiteral("/.download-")
        + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(id) + u".part";
    transfer->onProgress = std::move(onProgress);
    transfer->onComplete = std::move(onComplete);
    transfer->onFailure = std::move(onFailure);
    transfer->limits = limits;
    Transfer& added = *m_transfers.emplace(id, std::move(transfer)).first->second;

    if (!isFetchableUrl(url) || finalPath.isEmpty()) {
        qCDebug(lcNet) << "refused download of" << loggableUrl(url);
        QMetaObject::invokeMethod(
            &m_listener, [this, id] { fail(id, {DownloadFailureKind::UnsupportedUrl}); }, Qt::QueuedConnection);
        return id;
    }

    qCDebug(lcNet) << "download" << id << "of" << loggableUrl(url);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.stallTimeoutMs);
    // The file must be the body byte for byte, and its length must match Content-Length.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    if (limits.fromByte > 0)
        request.setRawHeader(QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=") + QByteArray::number(limits.fromByte) + '-');
    // The read buffer bounds memory on HTTP/1.1; stay there rather than rely on HTTP/2 flow control.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = m_network->get(request);
    reply->setReadBufferSize(m_settings.readBufferBytes);
    added.reply = reply;
    added.progressTimer = new QTimer(reply);
    added.progressTimer->setSingleShot(true);
    added.progressTimer->setInterval(m_settings.progressIntervalMs);
    QObject::connect(added.progressTimer, &QTimer::timeout, &m_listener, [this, id] { reportProgress(id); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_listener, [this, id] { onMetaData(id); });
    QObject::connect(reply, &QNetworkReply::readyRead, &m_listener, [this, id] { onReadyRead(id); });
    QObject::connect(reply, &QNetworkReply::finished, &m_listener, [this, id] { onFinished(id); });
    return id;
}

void QtDownloader::cancel(DownloadId id)
{
    if (take(id))
        qCDebug(lcNet) << "cancelled download" << id;
}

QString QtDownloader::partPath(DownloadId id) const
{
    const auto it = m_transfers.find(id);
    return it == m_transfers.end() ? QString() : it->second->partPath;
}

void QtDownloader::onMetaData(DownloadId id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = *it->second;
    const int status = transfer.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!isSuccess(status) || transfer.part)
        return; // error pages are not written; their status fails the transfer when it ends
    static_cast<void>(admit(id));
}

bool QtDownloader::admit(DownloadId id)
{
    Transfer& transfer = *m_transfers.at(id);
    if (!carriesWhatWasAsked(*transfer.reply, transfer.limits.fromByte)) {
        fail(id, {DownloadFailureKind::Refused});
        return false;
    }
    if (!openPart(transfer)) {
        fail(id, {DownloadFailureKind::WriteFailed});
        return false;
    }
    return true;
}

void QtDownloader::onReadyRead(DownloadId id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = *it->second;
    if (const auto failure = writeAvailable(transfer)) {
        failAfterProgress(id, {*failure});
        return;
    }
    if (transfer.part && !transfer.progressTimer->isActive())
        transfer.progressTimer->start();
}

void QtDownloader::onFinished(DownloadId id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = *it->second;
    QNetworkReply* reply = transfer.reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status.toInt())) {
        fail(id, {DownloadFailureKind::HttpStatus, status.toInt()});
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcNet) << "download" << id << "failed:" << reply->error();
        static_cast<void>(writeAvailable(transfer)); // the break is the failure to report
        const bool endedShort = transfer.total >= 0 && transfer.part && transfer.part->written() < transfer.total;
        failAfterProgress(id, {failureKindOf(reply->error(), endedShort)});
        return;
    }
    if (!transfer.part && !admit(id))
        return;
    if (const auto failure = writeAvailable(transfer)) {
        failAfterProgress(id, {*failure});
        return;
    }
    if (transfer.total >= 0 && transfer.part->written() != transfer.total) {
        // Qt may end a cut-off body without an error: what arrived still plays.
        failAfterProgress(id, {DownloadFailureKind::Incomplete});
        return;
    }
    transfer.progressTimer->stop();
    if (reportProgress(id))
        complete(id);
}

bool QtDownloader::openPart(Transfer& transfer)
{
    const QVariant length = transfer.reply->header(QNetworkRequest::ContentLengthHeader);
    transfer.total = length.isValid() ? length.toLongLong() : -1;
    transfer.part = std::make_unique<DownloadPartFile>(transfer.partPath);
    return transfer.part->open();
}

std::optional<DownloadFailureKind> QtDownloader::writeAvailable(Transfer& transfer)
{
    const QByteArray data = transfer.reply->readAll();
    if (!transfer.part || data.isEmpty())
        return std::nullopt; // nothing, or the body of an error page
    // The bytes within the bound are kept; the first byte past it fails the transfer.
    const qint64 bound = transfer.total >= 0 ? transfer.total : transfer.limits.maxUnannouncedBytes;
    const qint64 room = bound >= 0 ? std::max<qint64>(0, bound - transfer.part->written()) : data.size();
    const QByteArrayView kept = QByteArrayView(data).first(std::min(room, data.size()));
    if (transfer.limits.keepFreeBytes > 0) {
        const std::optional<qint64> free = transfer.part->volumeFreeBytes();
        if (free && *free - kept.size() < transfer.limits.keepFreeBytes) {
            qCDebug(lcNet) << "a write would leave less than" << transfer.limits.keepFreeBytes << "bytes free";
            return DownloadFailureKind::WriteFailed;
        }
    }
    if (!kept.isEmpty() && !transfer.part->write(kept))
        return DownloadFailureKind::WriteFailed;
    if (kept.size() < data.size()) {
        qCDebug(lcNet) << "a body of more than" << bound << "bytes refused";
        return DownloadFailureKind::TooLarge;
    }
    return std::nullopt;
}

bool QtDownloader::reportProgress(DownloadId id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return false;
    const Transfer& transfer = *it->second;
    if (transfer.onProgress && transfer.part)
        transfer.onProgress(transfer.part->written(), transfer.total);
    return m_transfers.find(id) != m_transfers.end();
}

void QtDownloader::complete(DownloadId id)
{
    const auto it = m_transfers.find(id);
    const Transfer& finished = *it->second;
    if (finished.part->written() == 0) {
        fail(id, {DownloadFailureKind::Refused});
        return;
    }
    if (finished.limits.checkFinishedBody && !m_settings.acceptBody(finished.partPath)) {
        fail(id, {DownloadFailureKind::Unplayable});
        return;
    }
    if (!it->second->part->commit(it->second->finalPath)) {
        fail(id, {DownloadFailureKind::WriteFailed});
        return;
    }
    qCDebug(lcNet) << "download" << id << "complete," << it->second->part->written() << "bytes";
    const std::unique_ptr<Transfer> transfer = take(id);
    if (transfer->onComplete)
        transfer->onComplete();
}

// What is in the part file is reported before the failure: a stream plays it.
void QtDownloader::failAfterProgress(DownloadId id, DownloadFailure failure)
{
    const auto it = m_transfers.find(id);
    if (it != m_transfers.end() && it->second->part) {
        it->second->progressTimer->stop();
        if (!reportProgress(id))
            return;
    }
    fail(id, failure);
}

void QtDownloader::fail(DownloadId id, DownloadFailure failure)
{
    std::unique_ptr<Transfer> transfer = take(id);
    if (!transfer)
        return;
    qCDebug(lcNet) << "download" << id << "failed, kind" << int(failure.kind) << "status" << failure.httpStatus;
    transfer->part.reset(); // removes the part file before anyone hears of the failure
    if (transfer->onFailure)
        transfer->onFailure(failure);
}

// Detaches a transfer: its reply is stopped and released. Dropping the result
// removes the part file unless it was committed.
std::unique_ptr<QtDownloader::Transfer> QtDownloader::take(DownloadId id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return nullptr;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    m_transfers.erase(it);
    if (transfer->reply != nullptr) {
        // Only our own connections: the reply's own ones to the network layer
        // carry the abort that closes the connection.
        QObject::disconnect(transfer->reply, nullptr, &m_listener, nullptr);
        transfer->progressTimer->stop();
        transfer->reply->abort();
        transfer->reply->deleteLater();
        transfer->reply = nullptr;
        transfer->progressTimer = nullptr;
    }
    return transfer;
}
