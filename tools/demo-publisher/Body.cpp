/*
 * Hands out byte ranges of a body, copied from memory or read from an opened file.
 */
#include "Body.h"

#include <cstring>

MemoryBody::MemoryBody(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
}

long long MemoryBody::size() const
{
    return m_bytes.size();
}

bool MemoryBody::read(long long offset, char* out, long long length)
{
    // A range that ends exactly at the end passes: offset 6 and length 4 fit 10 bytes.
    if (offset < 0 || length < 0 || offset + length > m_bytes.size())
        return false;
    std::memcpy(out, m_bytes.constData() + offset, std::size_t(length));
    return true;
}

FileBody::FileBody(const QString& path)
    : m_file(path)
{
}

std::shared_ptr<FileBody> FileBody::open(const QString& path)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<FileBody> body(new FileBody(path));
    if (!body->m_file.open(QIODevice::ReadOnly))
        return nullptr;
    // The size is taken once: a file replaced while it is sent keeps its old length here.
    body->m_size = body->m_file.size();
    return body;
}

long long FileBody::size() const
{
    return m_size;
}

bool FileBody::read(long long offset, char* out, long long length)
{
    // Fewer bytes than asked for count as failure.
    return m_file.seek(offset) && m_file.read(out, length) == length;
}
