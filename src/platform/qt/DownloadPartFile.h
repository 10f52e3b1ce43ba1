#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// The file a transfer writes while it runs. Every write must land in full;
// commit() puts the bytes on disk, checks their size and renames the file
// over the final path in one step. Until then the file is removed on
// destruction, so a failed or cancelled transfer leaves nothing behind.
class DownloadPartFile
{
public:
    explicit DownloadPartFile(const QString& path);
    ~DownloadPartFile();
    DownloadPartFile(const DownloadPartFile&) = delete;
    DownloadPartFile& operator=(const DownloadPartFile&) = delete;

    [[nodiscard]] bool open();
    [[nodiscard]] bool isOpen() const { return m_file.isOpen(); }
    [[nodiscard]] bool write(QByteArrayView data);
    [[nodiscard]] bool commit(const QString& finalPath);
    [[nodiscard]] qint64 written() const { return m_written; }
    // Bytes available to the app on the file's volume; nullopt when unknown.
    [[nodiscard]] std::optional<qint64> volumeFreeBytes() const;

private:
    QFile m_file;
    qint64 m_written = 0;
    bool m_committed = false;
};
