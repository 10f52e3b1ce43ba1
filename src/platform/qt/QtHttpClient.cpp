#include "platform/qt/QtHttpClient.h"

#include "platform/qt/HttpForm.h"
#include "platform/qt/HttpLogging.h"
#include "platform/qt/HttpUrl.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// What the network layer may hold for us before we read it.
constexpr qint64 readBufferBytes = 256 * 1024;

} // namespace

QtHttpClient::QtHttpClient(HttpClientSettings settings)
    : m_settings(settings)
    , m_decoder(settings.limits)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

QtHttpClient::~QtHttpClient()
{
    while (!m_pending.empty())
        static_cast<void>(take(m_pending.begin()->first)); // stops each reply; no handler runs
}

HttpClient::RequestId QtHttpClient::get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure)
{
    return send(url, std::nullopt, m_settings.limits.maxBytes, decoding(std::move(onAnswer), onFailure), onFailure);
}

HttpClient::RequestId QtHttpClient::getBody(const QUrl& url, qint64 maxBytes, BodyHandler onBody,
                                            FailureHandler onFailure)
{
    return send(url, std::nullopt, maxBytes, std::move(onBody), std::move(onFailure));
}

HttpClient::RequestId QtHttpClient::post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                                         FailureHandler onFailure)
{
    if (isFetchableUrl(url) && !mayCarryCredentials(url)) {
        qCDebug(lcNet) << "refused to send a form to" << loggableUrl(url);
        const RequestId id = m_nextId++;
        m_pending[id] = Pending{.onFailure = std::move(onFailure)};
        refuseLater(id, HttpFailureKind::Insecure);
        return id;
    }
    return send(url, encodeForm(fields), m_settings.limits.maxBytes, decoding(std::move(onAnswer), onFailure),
                onFailure);
}

HttpClient::BodyHandler QtHttpClient::decoding(AnswerHandler onAnswer, FailureHandler onFailure)
{
    return [this, onAnswer = std::move(onAnswer), onFailure = std::move(onFailure)](const QByteArray& body) {
        const XmlDecodeResult decoded = m_decoder.decode(body);
        if (!decoded.ok()) {
            qCDebug(lcNet) << "answer refused:" << int(decoded.error);
            onFailure(documentFailure(decoded.error));
            return;
        }
        onAnswer(decoded.root);
    };
}

HttpClient::RequestId QtHttpClient::send(const QUrl& url, const std::optional<QByteArray>& formBody, qint64 maxBytes,
                                         BodyHandler onBody, FailureHandler onFailure)
{
    const RequestId id = m_nextId++;
    Pending& pending = m_pending[id];
    pending.maxBytes = maxBytes;
    pending.onBody = std::move(onBody);
    pending.onFailure = std::move(onFailure);

    if (!isFetchableUrl(url)) {
        qCDebug(lcNet) << "refused address" << loggableUrl(url);
        refuseLater(id, HttpFailureKind::UnsupportedUrl);
        return id;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.transferTimeoutMs);
    if (formBody) {
        qCDebug(lcNet) << "POST" << loggableUrl(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // Qt would resend the form on 307/308, to any host, and turn a 302 into
        // a GET whose answer would pass for the reply.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        pending.reply = m_network->post(request, *formBody);
    } else {
        qCDebug(lcNet) << "GET" << loggableUrl(url);
        pending.reply = m_network->get(request);
    }
    QNetworkReply* reply = pending.reply;
    reply->setReadBufferSize(readBufferBytes);
    // The transfer timeout only sees silence; a server that drips needs a deadline of its own.
    pending.deadline = new QTimer(reply);
    pending.deadline->setSingleShot(true);
    QObject::connect(pending.deadline, &QTimer::timeout, &m_listener, [this, id] { fail(id, {HttpFailureKind::Timeout}); });
    pending.deadline->start(m_settings.deadlineMs);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_listener, [this, id] { onMetaData(id); });
    QObject::connect(reply, &QNetworkReply::readyRead, &m_listener, [this, id] { onReadyRead(id); });
    QObject::connect(reply, &QNetworkReply::finished, &m_listener, [this, id] { onFinished(id); });
    return id;
}

// Still asynchronous, like every other outcome; the listener as context drops
// the call if the client is gone by then.
void QtHttpClient::refuseLater(RequestId id, HttpFailureKind kind)
{
    QMetaObject::invokeMethod(&m_listener, [this, id, kind] { fail(id, {kind}); }, Qt::QueuedConnection);
}

void QtHttpClient::cancel(RequestId id)
{
    if (take(id))
        qCDebug(lcNet) << "cancelled request" << id;
}

void QtHttpClient::onMetaData(RequestId id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    const QVariant length = it->second.reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > it->second.maxBytes)
        fail(id, {HttpFailureKind::TooLarge});
}

void QtHttpClient::onReadyRead(RequestId id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Pending& pending = it->second;
    pending.body += pending.reply->readAll();
    if (pending.body.size() > pending.maxBytes)
        fail(id, {HttpFailureKind::TooLarge});
}

void QtHttpClient::onFinished(RequestId id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    QNetworkReply* reply = it->second.reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        fail(id, {HttpFailureKind::HttpStatus, status.toInt()});
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcNet) << "request" << id << "failed:" << reply->error();
        // Only the transfer timeout aborts a reply we still listen to.
        fail(id, {reply->error() == QNetworkReply::OperationCanceledError ? HttpFailureKind::Timeout
                                                                          : HttpFailureKind::Network});
        return;
    }
    it->second.body += reply->readAll(); // whatever arrived with the end of the transfer
    if (it->second.body.size() > it->second.maxBytes) {
        fail(id, {HttpFailureKind::TooLarge});
        return;
    }
    std::optional<Pending> pending = take(id);
    pending->onBody(pending->body);
}

void QtHttpClient::fail(RequestId id, HttpFailure failure)
{
    std::optional<Pending> pending = take(id);
    if (!pending)
        return;
    qCDebug(lcNet) << "request" << id << "failed, kind" << int(failure.kind) << "status" << failure.httpStatus;
    pending->onFailure(failure);
}

// Detaches a request: its reply is stopped and released, and the handlers are
// the caller's to run (or drop). Run nothing of this client after a handler:
// the handler may have destroyed it.
std::optional<QtHttpClient::Pending> QtHttpClient::take(RequestId id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return std::nullopt;
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    if (pending.reply != nullptr) {
        // Only our own connections: the reply's own ones to the network layer
        // carry the abort that closes the connection.
        QObject::disconnect(pending.reply, nullptr, &m_listener, nullptr);
        pending.deadline->stop();
        pending.reply->abort();
        pending.reply->deleteLater();
        pending.reply = nullptr;
        pending.deadline = nullptr;
    }
    return pending;
}
