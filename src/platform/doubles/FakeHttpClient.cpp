/*
 * Logs each request and holds its handlers under a new id until the test answers, fails or cancels
 * it. Every outcome passes through take, which removes the handlers before one of them runs, so a
 * request is settled at most once and its handler may issue new requests. XML text is decoded
 * first and then follows the path of a ready tree or of a failure. The log outlives the handlers,
 * so a request can still be inspected after it is settled.
 */
#include "platform/doubles/FakeHttpClient.h"

#include <algorithm>

FakeHttpClient::FakeHttpClient(XmlLimits limits)
    : m_decoder(limits)
{
}

HttpClient::RequestId FakeHttpClient::get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure)
{
    return record({.method = Method::Get, .url = url}, {.onAnswer = std::move(onAnswer), .onFailure = std::move(onFailure)});
}

HttpClient::RequestId FakeHttpClient::post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                                           FailureHandler onFailure)
{
    return record({.method = Method::Post, .url = url, .fields = fields},
                  {.onAnswer = std::move(onAnswer), .onFailure = std::move(onFailure)});
}

HttpClient::RequestId FakeHttpClient::getBody(const QUrl& url, qint64 maxBytes, BodyHandler onBody,
                                              FailureHandler onFailure)
{
    return record({.method = Method::GetBody, .url = url, .maxBytes = maxBytes},
                  {.onBody = std::move(onBody), .onFailure = std::move(onFailure)});
}

void FakeHttpClient::cancel(RequestId id)
{
    // No handler runs on a cancel, and cancelling a settled or unknown id leaves no record.
    if (take(id))
        m_cancelled.append(id);
}

const FakeHttpClient::Request& FakeHttpClient::last() const
{
    Q_ASSERT(!m_requests.isEmpty());
    return m_requests.constLast();
}

bool FakeHttpClient::answer(RequestId id, const XmlNode& root)
{
    std::optional<Handlers> handlers = take(id);
    if (!handlers)
        return false;
    // Only get and post fill onAnswer, so the id must belong to one of them; onBody likewise needs
    // getBody.
    handlers->onAnswer(root);
    return true;
}

bool FakeHttpClient::answer(RequestId id, const QByteArray& xml)
{
    const XmlDecodeResult decoded = m_decoder.decode(xml);
    if (decoded.ok())
        return answer(id, decoded.root);
    // A document that does not decode reaches the failure handler, and the result still tells
    // whether the request was pending.
    return fail(id, documentFailure(decoded.error));
}

bool FakeHttpClient::answerBody(RequestId id, const QByteArray& body)
{
    const auto request = std::find_if(m_requests.cbegin(), m_requests.cend(), [id](const Request& r) { return r.id == id; });
    // With a cap of 10, a body of 10 bytes passes and one of 11 fails. An id that was never issued
    // skips this check and is turned away by take.
    if (request != m_requests.cend() && body.size() > request->maxBytes)
        return fail(id, {HttpFailureKind::TooLarge});
    std::optional<Handlers> handlers = take(id);
    if (!handlers)
        return false;
    handlers->onBody(body);
    return true;
}

bool FakeHttpClient::fail(RequestId id, HttpFailure failure)
{
    std::optional<Handlers> handlers = take(id);
    if (!handlers)
        return false;
    handlers->onFailure(failure);
    return true;
}

HttpClient::RequestId FakeHttpClient::record(Request request, Handlers handlers)
{
    // Ids count up from 1 and are not reused, so a late answer to a settled request cannot reach a
    // newer one.
    request.id = m_nextId++;
    m_requests.append(request);
    m_handlers.emplace(request.id, std::move(handlers));
    return request.id;
}

std::optional<FakeHttpClient::Handlers> FakeHttpClient::take(RequestId id)
{
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return std::nullopt;
    Handlers handlers = std::move(it->second);
    m_handlers.erase(it);
    return handlers;
}
