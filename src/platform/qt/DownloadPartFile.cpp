#include "platform/qt/DownloadPartFile.h"

#include <QFileInfo>

#include <cstdio>
#include <sys/statvfs.h>
#include <unistd.h>

DownloadPartFile::DownloadPartFile(const QString& path)
    : m_file(path)
{
}

DownloadPartFile::~DownloadPartFile()
{
    if (!m_committed) {
        m_file.close();
        m_file.remove();
    }
}

bool DownloadPartFile::open()
{
    // Unbuffered, so that each write's count is what the system accepted: a
    // buffered QFile reports the full count and may lose the bytes later.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool DownloadPartFile::write(QByteArrayView data)
{
    const qint64 count = m_file.write(data.data(), data.size());
    if (count != data.size())
        return false;
    m_written += count;
    return true;
}

std::optional<qint64> DownloadPartFile::volumeFreeBytes() const
{
    // fstatvfs on the open file: one system call, cheap enough before every write.
    struct statvfs volume{};
    if (!m_file.isOpen() || ::fstatvfs(m_file.handle(), &volume) != 0)
        return std::nullopt;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

bool DownloadPartFile::commit(const QString& finalPath)
{
    // Some file systems report a lack of space only when the data is synced.
    const bool synced = m_file.flush() && ::fdatasync(m_file.handle()) == 0;
    m_file.close();
    if (!synced || m_file.error() != QFileDevice::NoError || QFileInfo(m_file.fileName()).size() != m_written)
        return false;
    // rename(2) replaces an existing final file atomically; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(finalPath).constData()) != 0)
        return false;
    m_committed = true;
    return true;
}
