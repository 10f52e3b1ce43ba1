#include "platform/qt/QtSecureStore.h"

#include <QLoggingCategory>

#include <qt6keychain/keychain.h>

namespace {

// Keys and error texts only: a value is never logged.
Q_LOGGING_CATEGORY(lcStore, "corvane.platform.store", QtInfoMsg)

SecureStoreStatus statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecureStoreStatus::Ok;
    case QKeychain::EntryNotFound:
        return SecureStoreStatus::NotFound;
    // On the Secret Service path every transport failure (no bus, no service,
    // a broken connection) arrives as OtherError; a locked keyring refusing a
    // write arrives as AccessDenied.
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        return SecureStoreStatus::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
        break;
    }
    return SecureStoreStatus::Failed;
}

} // namespace

QtSecureStore::QtSecureStore(const QString& service, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_timeout(timeout)
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &QtSecureStore::expireOverdue);
}

// A running job is left to the keychain: its callbacks still point at it, so
// deleting it early would be unsafe. It deletes itself when it finishes.
QtSecureStore::~QtSecureStore() = default;

void QtSecureStore::read(const QString& key, ReadCallback done)
{
    enqueue({Kind::Read, key, {}, std::move(done), {}, {}});
}

void QtSecureStore::write(const QString& key, const QByteArray& value, DoneCallback done)
{
    enqueue({Kind::Write, key, value, {}, std::move(done), {}});
}

void QtSecureStore::remove(const QString& key, DoneCallback done)
{
    enqueue({Kind::Remove, key, {}, {}, std::move(done), {}});
}

void QtSecureStore::enqueue(Request request)
{
    request.deadline = QDeadlineTimer(m_timeout);
    m_queue.push_back(std::move(request));
    // Start on the event loop, so that even an immediate failure is never
    // answered inside the call.
    QMetaObject::invokeMethod(this, &QtSecureStore::startNext, Qt::QueuedConnection);
    armDeadline();
}

void QtSecureStore::startNext()
{
    if (m_job || m_queue.empty())
        return;
    const Request& request = m_queue.front();
    QKeychain::Job* job = nullptr;
    switch (request.kind) {
    case Kind::Read:
        job = new QKeychain::ReadPasswordJob(m_service);
        break;
    case Kind::Write: {
        auto* writeJob = new QKeychain::WritePasswordJob(m_service);
        // Binary, so that any bytes survive; the keychain stores them base64-encoded.
        writeJob->setBinaryData(request.value);
        job = writeJob;
        break;
    }
    case Kind::Remove:
        job = new QKeychain::DeletePasswordJob(m_service);
        break;
    }
    // A plain-text copy of a secret is never acceptable, whatever the backend.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(request.key);
    connect(job, &QKeychain::Job::finished, this, &QtSecureStore::onJobFinished);
    m_job = job;
    m_abandoned = false;
    job->start();
}

void QtSecureStore::onJobFinished(QKeychain::Job* job)
{
    if (job != m_job)
        return;
    m_job = nullptr;
    if (m_abandoned) {
        m_abandoned = false;
    } else {
        const Request request = std::move(m_queue.front());
        m_queue.pop_front();
        const SecureStoreStatus status = statusOf(job->error());
        if (job->error() != QKeychain::NoError)
            qCDebug(lcStore) << "keychain request for" << request.key << "failed:" << job->error() << job->errorString();
        QByteArray value;
        if (status == SecureStoreStatus::Ok && request.kind == Kind::Read)
            value = static_cast<QKeychain::ReadPasswordJob*>(job)->binaryData();
        answer(request, status, value);
    }
    startNext();
    armDeadline();
}

void QtSecureStore::expireOverdue()
{
    while (!m_queue.empty() && m_queue.front().deadline.hasExpired()) {
        if (m_job && !m_abandoned)
            m_abandoned = true; // the front request is the one the job serves
        const Request request = std::move(m_queue.front());
        m_queue.pop_front();
        qCDebug(lcStore) << "keychain request for" << request.key << "timed out";
        answer(request, SecureStoreStatus::TimedOut);
    }
    armDeadline();
}

void QtSecureStore::armDeadline()
{
    // Deadlines grow along the queue, so the front one is always due first.
    if (m_queue.empty()) {
        m_deadline.stop();
        return;
    }
    m_deadline.start(std::chrono::ceil<std::chrono::milliseconds>(m_queue.front().deadline.remainingTimeAsDuration()));
}

void QtSecureStore::answer(const Request& request, SecureStoreStatus status, const QByteArray& value)
{
    if (request.kind == Kind::Read) {
        if (request.onRead)
            request.onRead(status, value);
    } else if (request.onDone) {
        request.onDone(status);
    }
}
