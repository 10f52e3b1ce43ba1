/*
 * Applies each request to the map at once but delivers the answer later, through the clock. The
 * outcome is fixed when the request is made: a read followed by a write still reports the old
 * value. Requests are logged before anything else, so silent and failing ones show up too.
 */
#include "platform/doubles/FakeSecureStore.h"

#include "platform/Clock.h"

FakeSecureStore::FakeSecureStore(Clock& clock)
    : m_clock(clock)
{
}

void FakeSecureStore::read(const QString& key, ReadCallback done)
{
    m_calls.push_back({Op::Read, key, {}});
    if (m_silent)
        return;
    // A scripted failure takes precedence over a stored item, and value then stays empty.
    SecureStoreStatus status = m_failure.value_or(SecureStoreStatus::NotFound);
    QByteArray value;
    if (const auto found = m_items.find(key); !m_failure && found != m_items.end()) {
        status = SecureStoreStatus::Ok;
        value = found->second;
    }
    m_clock.callLater([done = std::move(done), status, value] {
        if (done)
            done(status, value);
    });
}

void FakeSecureStore::write(const QString& key, const QByteArray& value, DoneCallback done)
{
    m_calls.push_back({Op::Write, key, value});
    if (m_silent)
        return;
    if (!m_failure)
        m_items[key] = value;
    answer(std::move(done));
}

void FakeSecureStore::remove(const QString& key, DoneCallback done)
{
    m_calls.push_back({Op::Remove, key, {}});
    if (m_silent)
        return;
    // Removing a key that is not there is answered with Ok as well.
    if (!m_failure)
        m_items.erase(key);
    answer(std::move(done));
}

void FakeSecureStore::answer(DoneCallback done)
{
    m_clock.callLater([done = std::move(done), status = m_failure.value_or(SecureStoreStatus::Ok)] {
        if (done)
            done(status);
    });
}
