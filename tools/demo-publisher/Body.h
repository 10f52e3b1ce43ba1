#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// The bytes of one answer: a document made for the request, or a file.
// Read piece by piece from the connection's thread while it is sent.
class Body
{
public:
    virtual ~Body() = default;
    [[nodiscard]] virtual long long size() const = 0;
    // Copies `length` bytes from `offset` into `out`; false when the source fails.
    [[nodiscard]] virtual bool read(long long offset, char* out, long long length) = 0;
};

class MemoryBody final : public Body
{
public:
    explicit MemoryBody(QByteArray bytes);
    [[nodiscard]] long long size() const override;
    [[nodiscard]] bool read(long long offset, char* out, long long length) override;

private:
    QByteArray m_bytes;
};

class FileBody final : public Body
{
public:
    // nullptr when the file cannot be opened.
    [[nodiscard]] static std::shared_ptr<FileBody> open(const QString& path);
    [[nodiscard]] long long size() const override;
    [[nodiscard]] bool read(long long offset, char* out, long long length) override;

private:
    explicit FileBody(const QString& path);

    QFile m_file;
    long long m_size = 0;
};
