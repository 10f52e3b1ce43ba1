#pragma once

#include "platform/XmlDecoder.h"
#include "platform/XmlNode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

enum class HttpFailureKind {
    UnsupportedUrl, // not an http or https address; no request was made
    Network,        // connection refused or lost, name not resolved, TLS failure, ...
    HttpStatus,     // the server answered with a status outside 2xx
    Timeout,        // nothing arrived within the transfer timeout, or the answer missed its deadline
    TooLarge,       // the answer exceeded the size limit and was abandoned
    BadDocument,    // the answer is not an acceptable XML document
    Insecure,       // a form to an address where credentials may not travel; no request was made
};

struct HttpFailure
{
    HttpFailureKind kind = HttpFailureKind::Network;
    int httpStatus = 0; // the status code for HttpStatus, otherwise 0
};

// How an answer whose document was refused is reported.
[[nodiscard]] inline HttpFailure documentFailure(XmlDecodeError error)
{
    return {error == XmlDecodeError::TooLarge ? HttpFailureKind::TooLarge : HttpFailureKind::BadDocument};
}

// Only plain web addresses are fetched: no file:, data:, ftp: or custom schemes.
[[nodiscard]] inline bool isFetchableUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http" || url.scheme() == u"https");
}

// Form fields of a POST, sent as application/x-www-form-urlencoded in this order.
using HttpFormFields = QList<std::pair<QString, QString>>;

// Credentials travel only over https, or over plain http to this machine
// (the demo publisher and the tests run on loopback).
[[nodiscard]] bool mayCarryCredentials(const QUrl& url);

// Requests whose answers are XML documents, delivered decoded, or plain bodies
// (pictures). Every answer and failure arrives later on the event thread, never
// inside the call that made the request; exactly one of the two handlers runs,
// unless the request is cancelled first.
class HttpClient
{
public:
    using RequestId = quint64; // never 0
    using AnswerHandler = std::function<void(const XmlNode& root)>; // root: the document element
    using FailureHandler = std::function<void(const HttpFailure& failure)>;
    using BodyHandler = std::function<void(const QByteArray& body)>;

    virtual ~HttpClient() = default;

    virtual RequestId get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure) = 0;
    // The fields travel in the body only; they may hold credentials, so they are
    // never logged, go only where mayCarryCredentials() allows (Insecure
    // otherwise) and follow no redirect (a 3xx answer is an HttpStatus failure).
    virtual RequestId post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                           FailureHandler onFailure) = 0;
    // A GET whose body is handed over as it is, under the same time-outs as
    // every other request; a body longer than maxBytes is abandoned (TooLarge).
    virtual RequestId getBody(const QUrl& url, qint64 maxBytes, BodyHandler onBody, FailureHandler onFailure) = 0;
    // After this no handler of the request runs. Unknown or finished ids are ignored.
    virtual void cancel(RequestId id) = 0;
};
