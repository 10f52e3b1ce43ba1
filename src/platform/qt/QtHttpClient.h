#pragma once

#include "platform/HttpClient.h"
#include "platform/XmlDecoder.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpClientSettings
{
    // Qt has none by default; a server that stops sending would hold a request forever.
    int transferTimeoutMs = 30'000;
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
    void cancel(RequestId id) override;

private:
    struct Pending
    {
        QNetworkReply* reply = nullptr; // owned by the network manager; null when refused up front
        QByteArray body;
        AnswerHandler onAnswer;
        FailureHandler onFailure;
    };

    RequestId send(const QUrl& url, const std::optional<QByteArray>& formBody, AnswerHandler onAnswer,
                   FailureHandler onFailure);
    void onMetaData(RequestId id);
    void onReadyRead(RequestId id);
    void onFinished(RequestId id);
    void fail(RequestId id, HttpFailure failure);
    [[nodiscard]] std::optional<Pending> take(RequestId id);

    HttpClientSettings m_settings;
    XmlDecoder m_decoder;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::map<RequestId, Pending> m_pending;
    RequestId m_nextId = 1;
};
