#include "platform/doubles/FakeHttpClient.h"

FakeHttpClient::FakeHttpClient(XmlLimits limits)
    : m_decoder(limits)
{
}

HttpClient::RequestId FakeHttpClient::get(const QUrl& url, AnswerHandler onAnswer, FailureHandler onFailure)
{
    return record(Method::Get, url, {}, std::move(onAnswer), std::move(onFailure));
}

HttpClient::RequestId FakeHttpClient::post(const QUrl& url, const HttpFormFields& fields, AnswerHandler onAnswer,
                                           FailureHandler onFailure)
{
    return record(Method::Post, url, fields, std::move(onAnswer), std::move(onFailure));
}

void FakeHttpClient::cancel(RequestId id)
{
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
    handlers->onAnswer(root);
    return true;
}

bool FakeHttpClient::answer(RequestId id, const QByteArray& xml)
{
    const XmlDecodeResult decoded = m_decoder.decode(xml);
    if (decoded.ok())
        return answer(id, decoded.root);
    return fail(id, documentFailure(decoded.error));
}

bool FakeHttpClient::fail(RequestId id, HttpFailure failure)
{
    std::optional<Handlers> handlers = take(id);
    if (!handlers)
        return false;
    handlers->onFailure(failure);
    return true;
}

HttpClient::RequestId FakeHttpClient::record(Method method, const QUrl& url, const HttpFormFields& fields,
                                             AnswerHandler onAnswer, FailureHandler onFailure)
{
    const RequestId id = m_nextId++;
    m_requests.append({id, method, url, fields});
    m_handlers.emplace(id, Handlers{std::move(onAnswer), std::move(onFailure)});
    return id;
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
