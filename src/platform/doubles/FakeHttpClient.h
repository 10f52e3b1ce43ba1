#pragma once

#include "platform/HttpClient.h"
#include "platform/XmlDecoder.h"

#include <QByteArray>

#include <map>
#include <optional>

// Records every request and answers only when the test says so, on the
// test's stack. XML given as text is decoded as the real client decodes it,
// so a document the real client refuses fails here too.
class FakeHttpClient final : public HttpClient
{
public:
    enum class Method { Get, Post, GetBody };

    struct Request
    {
        RequestId id = 0;
        Method method = Method::Get;
        QUrl url;
        HttpFormFields fields;
        qint64 maxBytes = 0; // for GetBody
    };

    explicit FakeHttpClient(XmlLimits limits = {});

    RequestId get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure) override;
    RequestId post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                   FailureHandler onFailure) override;
    RequestId getBody(const QUrl& url, qint64 maxBytes, BodyHandler onBody, FailureHandler onFailure) override;
    void cancel(RequestId id) override;

    // Every request made, in order, including answered and cancelled ones.
    [[nodiscard]] const QList<Request>& requests() const { return m_requests; }
    // Every request to this path, in order.
    [[nodiscard]] QList<Request> requestsTo(const QString& path) const
    {
        QList<Request> out;
        for (const Request& r : m_requests)
            if (r.url.path() == path)
                out << r;
        return out;
    }
    // The request made last; requests() must not be empty.
    [[nodiscard]] const Request& last() const;
    [[nodiscard]] bool isPending(RequestId id) const { return m_handlers.contains(id); }
    [[nodiscard]] int pendingCount() const { return int(m_handlers.size()); }
    [[nodiscard]] const QList<RequestId>& cancelled() const { return m_cancelled; }

    // Each returns whether a handler ran: false for requests no longer pending.
    bool answer(RequestId id, const XmlNode& root);
    bool answer(RequestId id, const QByteArray& xml);
    // A body over the request's cap fails as TooLarge, as the real client's does.
    bool answerBody(RequestId id, const QByteArray& body);
    bool fail(RequestId id, HttpFailure failure);

private:
    struct Handlers
    {
        AnswerHandler onAnswer;
        BodyHandler onBody;
        FailureHandler onFailure;
    };

    RequestId record(Request request, Handlers handlers);
    [[nodiscard]] std::optional<Handlers> take(RequestId id);

    XmlDecoder m_decoder;
    QList<Request> m_requests;
    QList<RequestId> m_cancelled;
    std::map<RequestId, Handlers> m_handlers;
    RequestId m_nextId = 1;
};
