#include "account/CredentialStore.h"

#include "platform/SecureStore.h"

#include <QStringList>

namespace {

const QString kUname = QStringLiteral("uname");
const QString kPword = QStringLiteral("pword");
const QString kOrigin = QStringLiteral("origin");

const QStringList& itemKeys()
{
    static const QStringList keys{kUname, kPword, QStringLiteral("subscribed"), QStringLiteral("iscurrent"), kOrigin};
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

void CredentialStore::read(const QString& origin, ReadHandler done)
{
    struct Answers
    {
        std::optional<QString> uname;
        std::optional<QString> pword;
        std::optional<QString> origin;
        bool usable = true;
    };
    auto answers = std::make_shared<Answers>();
    const auto keep = [answers](std::optional<QString> Answers::*item) {
        return [answers, item](SecureStoreStatus status, const QByteArray& value) {
            answers->usable = answers->usable && usableAfter(status);
            if (status == SecureStoreStatus::Ok)
                (*answers).*item = QString::fromUtf8(value);
        };
    };
    // The store answers in the order asked, so the origin's answer comes last.
    m_store.read(kUname, keep(&Answers::uname));
    m_store.read(kPword, keep(&Answers::pword));
    m_store.read(kOrigin, [this, alive = std::weak_ptr<bool>(m_alive), answers, origin, keepOrigin = keep(&Answers::origin),
                           done = std::move(done)](SecureStoreStatus status, const QByteArray& value) {
        if (alive.expired())
            return;
        keepOrigin(status, value);
        const Answers& a = *answers;
        if (!a.uname || a.uname->isEmpty() || !a.pword || a.pword->isEmpty() || (a.origin && *a.origin != origin)) {
            done(std::nullopt, a.usable);
            return;
        }
        const Credentials stored{*a.uname, *a.pword};
        if (a.origin) {
            done(stored, a.usable);
            return;
        }
        // Kept before their origin was: the server asked now is taken as theirs, from now on.
        auto steps = std::make_shared<std::vector<Step>>(std::vector<Step>{{false, kOrigin, origin.toUtf8()}});
        runSteps(std::move(steps), 0, [stored, usable = a.usable, done](bool written) { done(stored, usable && written); });
    });
}

void CredentialStore::write(const Credentials& credentials, const QString& subscribed, const QString& iscurrent,
                            const QString& origin, DoneHandler done)
{
    const QStringList values{credentials.uname, credentials.pword, subscribed, iscurrent, origin};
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
