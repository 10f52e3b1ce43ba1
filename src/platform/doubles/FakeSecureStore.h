#pragma once

#include "platform/SecureStore.h"

#include <map>
#include <optional>
#include <vector>

class Clock;

// An in-memory secure store for tests. It records every request and answers
// through the clock's callLater, so a test on the virtual clock sees the
// answers after runPending() or advance(). It can be told to fail every
// request with a given status, or to never answer.
class FakeSecureStore final : public SecureStore
{
public:
    enum class Op { Read, Write, Remove };
    struct Call
    {
        Op op;
        QString key;
        QByteArray value; // what was written
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit FakeSecureStore(Clock& clock);

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QByteArray& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

    // nullopt: behave like a working store. Otherwise every later request is
    // answered with this status and leaves the items as they are.
    void failWith(std::optional<SecureStoreStatus> status) { m_failure = status; }
    // Later requests are recorded but neither applied nor answered.
    void setSilent(bool silent) { m_silent = silent; }

    void setItem(const QString& key, const QByteArray& value) { m_items[key] = value; }
    [[nodiscard]] const std::map<QString, QByteArray>& items() const { return m_items; }
    [[nodiscard]] const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void answer(DoneCallback done);

    Clock& m_clock;
    std::map<QString, QByteArray> m_items;
    std::vector<Call> m_calls;
    std::optional<SecureStoreStatus> m_failure;
    bool m_silent = false;
};
