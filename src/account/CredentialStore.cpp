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
    auto steps = clearingSteps();
    for (qsizetype i = 0; i < itemKeys().size(); ++i)
        steps->push_back({false, itemKeys().at(i), values.at(i).toUtf8()});
    runSteps(std::move(steps), 0, std::move(done));
}

void CredentialStore::clear(DoneHandler done)
{
    runSteps(clearingSteps(), 0, std::move(done));
}

std::shared_ptr<std::vector<CredentialStore::Step>> CredentialStore::clearingSteps()
{
    auto steps = std::make_shared<std::vector<Step>>();
    for (const QString& key : itemKeys())
        steps->push_back({true, key, {}});
    return steps;
}

// One request after the other, and the first the store cannot take ends them:
// each may make the keyring ask the user to create or unlock it, and one
// refusal is the user's answer for all of them.
void CredentialStore::runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, DoneHandler done)
{
    if (next == steps->size()) {
        if (done)
            done(true);
        return;
    }
    const Step& step = steps->at(next);
    SecureStore::DoneCallback answered = [this, alive = std::weak_ptr<bool>(m_alive), steps, next,
                                          done = std::move(done)](SecureStoreStatus status) mutable {
        if (alive.expired())
            return;
        if (!usableAfter(status)) {
            if (done)
                done(false);
            return;
        }
        runSteps(std::move(steps), next + 1, std::move(done));
    };
    if (step.remove)
        m_store.remove(step.key, std::move(answered));
    else
        m_store.write(step.key, step.value, std::move(answered));
}
