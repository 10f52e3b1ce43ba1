#pragma once

#include "platform/SecureStore.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>

namespace QKeychain {
class Job;
}

// The secure store on QtKeychain (the Secret Service over the session bus on
// Linux). Never falls back to a plain-text file.
//
// What the caller can tell apart, measured with QtKeychain 0.13.2 on
// gnome-keyring: a missing item reads as NotFound; no session bus or no
// Secret Service on it is Unavailable within milliseconds; a locked keyring
// reads as NotFound (indistinguishable from a missing item), refuses writes
// as Unavailable, and answers a removal with Ok while the item stays.
//
// A keychain request can wait forever (a keyring that prompts for a password
// nobody sees, a service that never replies), so every request has an app-side
// time-out, counted from the call. QtKeychain runs one job at a time, so this
// store hands it one request at a time: while a timed-out job is still
// running, later requests wait here and time out without ever being started.
class QtSecureStore final : public QObject, public SecureStore
{
    Q_OBJECT

public:
    // Long enough for the keyring to ask the user to create or unlock it first.
    static constexpr std::chrono::milliseconds defaultTimeout{60000};

    explicit QtSecureStore(const QString& service = QStringLiteral("CORVANE Radio"),
        std::chrono::milliseconds timeout = defaultTimeout, QObject* parent = nullptr);
    ~QtSecureStore() override;

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QByteArray& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

private:
    enum class Kind { Read, Write, Remove };
    struct Request
    {
        Kind kind;
        QString key;
        QByteArray value;
        ReadCallback onRead;
        DoneCallback onDone;
        QDeadlineTimer deadline;
    };

    void enqueue(Request request);
    void startNext();
    void onJobFinished(QKeychain::Job* job);
    void expireOverdue();
    void armDeadline();
    static void answer(const Request& request, SecureStoreStatus status, const QByteArray& value = {});

    QString m_service;
    std::chrono::milliseconds m_timeout;
    std::deque<Request> m_queue;   // the front one is running while m_job is set and not abandoned
    QKeychain::Job* m_job = nullptr; // the job in the keychain's hands, owned by the keychain
    bool m_abandoned = false;      // m_job's request has timed out; its result is ignored
    QTimer m_deadline;
};
