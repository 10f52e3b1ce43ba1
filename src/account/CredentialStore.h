#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SecureStore;

// The member's items in the secure store: "uname", "pword", "subscribed" and
// "iscurrent", each the UTF-8 bytes of its text. Credentials count as stored
// when "uname" and "pword" are both there and not empty. Every write first
// clears all four; clearing is how the app forgets them.
//
// Each answer also says whether the store could be used: no keyring, a locked
// one (which refuses writes) or one that does not answer in time. The caller
// tells the user; nothing is ever kept anywhere else. The requests go one at
// a time and stop at the first the store cannot take.
class CredentialStore
{
public:
    struct Credentials
    {
        QString uname;
        QString pword;
    };
    // usable is false when the store failed (as opposed to holding nothing).
    using ReadHandler = std::function<void(const std::optional<Credentials>& stored, bool usable)>;
    using DoneHandler = std::function<void(bool usable)>;

    explicit CredentialStore(SecureStore& store);
    ~CredentialStore();

    void read(ReadHandler done);
    void write(const Credentials& credentials, const QString& subscribed, const QString& iscurrent, DoneHandler done);
    void clear(DoneHandler done);

private:
    // A removal (no value) or a write of one item.
    struct Step
    {
        bool remove = false;
        QString key;
        QByteArray value;
    };
    [[nodiscard]] static std::shared_ptr<std::vector<Step>> clearingSteps();
    void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, DoneHandler done);

    SecureStore& m_store;
    // Answers that arrive after the owner has gone find it expired and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
