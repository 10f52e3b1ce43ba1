#pragma once

#include "platform/HttpClient.h"
#include "platform/XmlDecoder.h"

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct HttpClientSettings
{
    // Qt has none by default; a server that stops sending would hold a request forever.
    int transferTimeoutMs = 30'000;
    // The whole answer, however steadily it drips, must be in by then.
    int deadlineMs = 40'000;
    // limits.maxBytes also caps what is received: a longer answer is abandoned.
    XmlLimits limits;
};

class QtHttpClient final : public HttpClient
{
public:
    explicit QtHttpClient(HttpClientSettings settings = {});
    ~QtHttpClient() override;

    RequestId get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure) override;
    RequestId post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                   FailureHandler onFailure) override;
    RequestId getBody(const QUrl& url, qint64 maxBytes, BodyHandler onBody, FailureHandler onFailure) override;
    void cancel(RequestId id) override;

private:
    struct Pending
    {
        QNetworkReply* reply = nullptr; // owned by the network manager; null when refused up front
        QTimer* deadline = nullptr;     // a child of the reply
        QByteArray body;
        qint64 maxBytes = 0;
        BodyHandler onBody;
        FailureHandler onFailure;
    };

    // An XML answer is a body handed to the decoder.
    [[nodiscard]] BodyHandler decoding(AnswerHandler onAnswer, FailureHandler onFailure);
    RequestId send(const QUrl& url, const std::optional<QByteArray>& formBody, qint64 maxBytes, BodyHandler onBody,
                   FailureHandler onFailure);
    void refuseLater(RequestId id, HttpFailureKind kind);
    void onMetaData(RequestId id);
    void onReadyRead(RequestId id);
    void onFinished(RequestId id);
    void fail(RequestId id, HttpFailure failure);
    [[nodiscard]] std::optional<Pending> take(RequestId id);

    HttpClientSettings m_settings;
    XmlDecoder m_decoder;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // The receiver of our connections to replies, so that a request is
    // detached without cutting the reply off from the network layer.
    QObject m_listener;
    std::map<RequestId, Pending> m_pending;
    RequestId m_nextId = 1;
};
