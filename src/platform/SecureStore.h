#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

enum class SecureStoreStatus {
    Ok,
    // No item under the key. A locked keyring also answers reads this way:
    // the platform store cannot tell "locked" from "missing" on a read.
    NotFound,
    // The store cannot be used now: no session bus, no keyring service, the
    // keyring is locked (on a write) or access was refused.
    Unavailable,
    // No answer within the store's time-out. A write or removal that timed
    // out may still take effect later.
    TimedOut,
    // The store refused this request for another reason.
    Failed,
};

// The platform's encrypted per-app key-value store. Every answer arrives later
// on the event thread, never inside the call, and requests take effect in the
// order they were made. A store that is destroyed drops the answers still due.
class SecureStore
{
public:
    using ReadCallback = std::function<void(SecureStoreStatus status, const QByteArray& value)>;
    using DoneCallback = std::function<void(SecureStoreStatus status)>;

    virtual ~SecureStore() = default;

    // value is empty unless status is Ok.
    virtual void read(const QString& key, ReadCallback done) = 0;
    virtual void write(const QString& key, const QByteArray& value, DoneCallback done) = 0;
    // Removing an item that does not exist is Ok.
    virtual void remove(const QString& key, DoneCallback done) = 0;
};
