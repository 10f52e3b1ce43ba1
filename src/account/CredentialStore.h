#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SecureStore;

// The member's items in the secure store: "uname", "pword", "subscribed" and
// "iscurrent", each the UTF-8 bytes of its text, and "origin", the scheme,
// host and port of the member server the credentials were given to.
// Credentials count as stored when "uname" and "pword" are both there and
// not empty, and they are read back only for their own origin: a start
// against another member server finds none, so it sends them nowhere.
// Credentials kept before their origin was are taken, once, as the given
// origin's, and that origin is stored beside them. Every write first clears
// all five; clearing is how the app forgets them.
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

    // The credentials stored for this origin, if any.
    void read(const QString& origin, ReadHandler done);
    void write(const Credentials& credentials, const QString& subscribed, const QString& iscurrent,
               const QString& origin, DoneHandler done);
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
