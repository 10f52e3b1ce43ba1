#include "account/CredentialStore.h"

#include "platform/SecureStore.h"

#include <QStringList>

namespace {

const QStringList& itemKeys()
{
    static const QStringList keys{QStringLiteral("uname"), QStringLiteral("pword"), QStringLiteral("subscribed"),
                                  QStringLiteral("iscurrent")};
    return keys;
}

// A missing item is an answer; anything else but Ok means the store failed.
bool usableAfter(SecureStoreStatus status)
{
    return status == SecureStoreStatus::Ok || status == SecureStoreStatus::NotFound;
}

} // namespace

// Collects the answers of several requests and reports once, after the last.
struct CredentialStore::Tally
{
    int outstanding = 0;
    bool usable = true;
    CredentialStore::DoneHandler done;

    void count(SecureStoreStatus status)
    {
        usable = usable && usableAfter(status);
        if (--outstanding == 0 && done)
            done(usable);
    }
};

CredentialStore::CredentialStore(SecureStore& store) : m_store(store) {}

CredentialStore::~CredentialStore() = default;

void CredentialStore::read(ReadHandler done)
{
    // The store answers in the order asked, so the password's answer comes last.
    auto name = std::make_shared<std::optional<QString>>();
    auto usable = std::make_shared<bool>(true);
    m_store.read(QStringLiteral("uname"), [name, usable](SecureStoreStatus status, const QByteArray& value) {
        *usable = usableAfter(status);
        if (status == SecureStoreStatus::Ok)
            *name = QString::fromUtf8(value);
    });
    m_store.read(QStringLiteral("pword"), [alive = std::weak_ptr<bool>(m_alive), name, usable,
                                           done = std::move(done)](SecureStoreStatus status, const QByteArray& value) {
        if (alive.expired())
            return;
        const bool bothUsable = *usable && usableAfter(status);
        const QString pword = status == SecureStoreStatus::Ok ? QString::fromUtf8(value) : QString();
        if (*name && !(*name)->isEmpty() && !pword.isEmpty())
            done(Credentials{**name, pword}, bothUsable);
        else
            done(std::nullopt, bothUsable);
    });
}

void CredentialStore::write(const Credentials& credentials, const QString& subscribed, const QString& iscurrent,
                            DoneHandler done)
{
    const QStringList values{credentials.uname, credentials.pword, subscribed, iscurrent};
    const auto tally = clearAll(int(2 * itemKeys().size()), std::move(done));
    for (qsizetype i = 0; i < itemKeys().size(); ++i)
        m_store.write(itemKeys().at(i), values.at(i).toUtf8(), [tally](SecureStoreStatus status) { tally->count(status); });
}

void CredentialStore::clear(DoneHandler done)
{
    clearAll(int(itemKeys().size()), std::move(done));
}

std::shared_ptr<CredentialStore::Tally> CredentialStore::clearAll(int requests, DoneHandler done)
{
    auto tally = std::make_shared<Tally>();
    tally->outstanding = requests;
    tally->done = [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](bool usable) {
        if (!alive.expired() && done)
            done(usable);
    };
    for (const QString& key : itemKeys())
        m_store.remove(key, [tally](SecureStoreStatus status) { tally->count(status); });
    return tally;
}
