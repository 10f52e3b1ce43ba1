#include "platform/qt/QtAppStorage.h"

#include "platform/qt/DownloadPartFile.h"
#include "platform/qt/LiveProcess.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace {

// Unbuffered writes go straight to the system; chunks keep each one modest.
constexpr qsizetype writeChunk = qsizetype(1) << 20;

} // namespace

std::unique_ptr<QtAppStorage> QtAppStorage::open(const QString& directory)
{
    const QString wanted = directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : directory;
    if (wanted.isEmpty() || !QDir().mkpath(wanted))
        return nullptr;
    const QFileInfo info(wanted);
    if (!info.isDir())
        return nullptr;
    return std::unique_ptr<QtAppStorage>(new QtAppStorage(info.canonicalFilePath()));
}

QtAppStorage::QtAppStorage(QString directory)
    : m_directory(std::move(directory))
{
}

QtAppStorage::~QtAppStorage() = default;

QtAppStorage::Claim QtAppStorage::claim()
{
    if (m_lock)
        return {true, QCoreApplication::applicationPid()};
    auto lock = std::make_unique<QLockFile>(m_directory + QStringLiteral("/.lock"));
    // Held for the life of the process: never stale while its holder runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return {true, QCoreApplication::applicationPid()};
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->error() != QLockFile::LockFailedError || !lock->getLockInfo(&pid, &host, &application))
        pid = 0;
    return {false, pid};
}

void QtAppStorage::removeLeftovers()
{
    const QDir directory(m_directory);
    for (const QString& name : directory.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const std::optional<qint64> owner = partOwner(name);
        if (!owner || !isLiveProcess(*owner))
            QFile::remove(directory.filePath(name));
    }
}

std::optional<qint64> QtAppStorage::freeBytes() const
{
    // A fresh QStorageInfo each time: the value must be current.
    const QStorageInfo volume(m_directory);
    if (!volume.isValid() || !volume.isReady() || volume.bytesAvailable() < 0)
        return std::nullopt;
    return volume.bytesAvailable();
}

QStringList QtAppStorage::fileNames() const
{
    // Hidden too: a GUID may start with a dot.
    return QDir(m_directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool QtAppStorage::existsChecked(const QString& name) const
{
    return QFileInfo(m_directory + u'/' + name).isFile();
}

StorageStatus QtAppStorage::removeChecked(const QString& name)
{
    QFile file(m_directory + u'/' + name);
    if (!file.exists())
        return StorageStatus::NotFound;
    return file.remove() ? StorageStatus::Ok : StorageStatus::IoError;
}

StorageStatus QtAppStorage::writeChecked(const QString& name, const QByteArray& content)
{
    // A part file beside the target, renamed over it only once every byte is
    // on disk: a full disk or a crash leaves the old file as it was. The part
    // name is short, since the target's own name may already be 255 bytes long.
    DownloadPartFile part(m_directory + QStringLiteral("/.write-") + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part"));
    if (!part.open())
        return StorageStatus::IoError;
    for (qsizetype offset = 0; offset < content.size(); offset += writeChunk) {
        if (!part.write(QByteArrayView(content).sliced(offset, std::min(writeChunk, content.size() - offset))))
            return StorageStatus::IoError;
    }
    return part.commit(m_directory + u'/' + name) ? StorageStatus::Ok : StorageStatus::IoError;
}
