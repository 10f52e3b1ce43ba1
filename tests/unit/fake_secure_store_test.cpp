/*
 * Exercises a fake key store that puts its answers on a virtual clock: a request returns at once,
 * and its callback runs only when the clock does. The fixture collects the status of reads, writes
 * and removes in one list, so a test can compare the outcomes and their order. Scripted failures
 * and a silent mode are covered too, by looking at the stored items and the call log afterwards.
 */
#include "platform/doubles/FakeSecureStore.h"
#include "platform/doubles/VirtualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Op = FakeSecureStore::Op;

class FakeSecureStoreTest : public ::testing::Test
{
protected:
    VirtualClock m_clock;
    // Takes m_clock in its constructor, so it has to stay declared after it.
    FakeSecureStore m_store{m_clock};
    std::vector<SecureStoreStatus> m_answers;
    QByteArray m_value;

    void read(const QString& key)
    {
        m_store.read(key, [this](SecureStoreStatus status, const QByteArray& value) {
            m_answers.push_back(status);
            m_value = value;
        });
    }
    SecureStore::DoneCallback record()
    {
        return [this](SecureStoreStatus status) { m_answers.push_back(status); };
    }
};

TEST_F(FakeSecureStoreTest, AnswersOnTheClockLikeAWorkingStore)
{
    m_store.write(QStringLiteral("uname"), "member@example.org", record());
    read(QStringLiteral("uname"));
    read(QStringLiteral("pword"));
    m_store.remove(QStringLiteral("uname"), record());
    EXPECT_TRUE(m_answers.empty());
    m_clock.runPending();
    // The answers come in call order: the first read finds the entry the write before it stored,
    // while "pword" was never stored.
    EXPECT_EQ(m_answers, (std::vector{SecureStoreStatus::Ok, SecureStoreStatus::Ok, SecureStoreStatus::NotFound, SecureStoreStatus::Ok}));
    EXPECT_TRUE(m_store.items().empty());
    EXPECT_EQ(m_store.calls(), (std::vector<FakeSecureStore::Call>{{Op::Write, QStringLiteral("uname"), "member@example.org"},
                                  {Op::Read, QStringLiteral("uname"), {}}, {Op::Read, QStringLiteral("pword"), {}},
                                  {Op::Remove, QStringLiteral("uname"), {}}}));
}

TEST_F(FakeSecureStoreTest, ScriptedFailureChangesNothing)
{
    m_store.setItem(QStringLiteral("uname"), "member@example.org");
    m_store.failWith(SecureStoreStatus::Unavailable);
    read(QStringLiteral("uname"));
    m_store.write(QStringLiteral("uname"), "other", record());
    m_store.remove(QStringLiteral("uname"), record());
    m_clock.runPending();
    EXPECT_EQ(m_answers, std::vector(3, SecureStoreStatus::Unavailable));
    // The read failed although "uname" is stored, so its callback must not hand over the stored
    // value.
    EXPECT_TRUE(m_value.isEmpty());
    EXPECT_EQ(m_store.items().at(QStringLiteral("uname")), "member@example.org");
}

TEST_F(FakeSecureStoreTest, SilentStoreRecordsButNeverAnswers)
{
    m_store.setSilent(true);
    read(QStringLiteral("uname"));
    m_store.write(QStringLiteral("uname"), "x", record());
    m_clock.advance(60'000);
    EXPECT_TRUE(m_answers.empty());
    EXPECT_TRUE(m_store.items().empty());
    EXPECT_EQ(m_store.calls().size(), 2u);
}

} // namespace
