/*
 * Gives FFmpeg read and seek callbacks over a file whose bytes arrive in up to two parts, a head
 * from offset 0 and a tail from m_tailFrom. The owner raises the two counts as bytes come; read()
 * and seek() share m_position, while readAt() works at an explicit offset and leaves it alone.
 */
#include "platform/qt/FfmpegAvio.h"

#include <unistd.h>

namespace {
constexpr int kBufferBytes = 32 * 1024;
}

std::unique_ptr<FfmpegAvio> FfmpegAvio::open(const QString& path)
{
    std::unique_ptr<FfmpegAvio> avio(new FfmpegAvio);
    avio->m_file.setFileName(path);
    if (!avio->m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (!buffer)
        return nullptr;
    // The context keeps this object's address for its callbacks, so the object must stay where it
    // was allocated. If no context is made, the buffer still belongs to this function and is freed
    // here.
    avio->m_context.reset(avio_alloc_context(buffer, kBufferBytes, 0, avio.get(), &FfmpegAvio::read, nullptr, &FfmpegAvio::seek));
    if (!avio->m_context) {
        av_free(buffer);
        return nullptr;
    }
    return avio;
}

FfmpegAvio::~FfmpegAvio() = default;

void FfmpegAvio::setAvailable(qint64 available, qint64 size)
{
    m_available = available;
    m_size = size;
}

bool FfmpegAvio::addTail(const QString& path, qint64 from)
{
    m_tail.setFileName(path);
    if (!m_tail.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_tailFrom = from;
    return true;
}

bool FfmpegAvio::arrived(qint64 from, qint64 to) const
{
    return to <= m_available || (m_tail.isOpen() && from >= m_tailFrom && to <= m_tailFrom + m_tailSize);
}

// The head wins where both parts overlap. With 100 bytes available and a tail from 500, a read at
// 300 lies in the gap and gives 0, and one at 90 gives at most 10.
qint64 FfmpegAvio::readAt(qint64 offset, void* data, qint64 length) const
{
    if (offset < 0)
        return 0;
    const bool inTail = m_tail.isOpen() && offset >= m_tailFrom && offset >= m_available;
    const QFile& file = inTail ? m_tail : m_file;
    const qint64 start = inTail ? offset - m_tailFrom : offset;
    const qint64 count = inTail ? std::min(length, m_tailSize - start) : std::min(length, m_available - offset);
    if (count <= 0)
        return 0;
    const ssize_t got = ::pread(file.handle(), data, size_t(count), off_t(start));
    if (got <= 0)
        return 0;
    // For a box at 1000 the type lies at 1004 to 1007. A read starting at 1006 patches just its
    // first two bytes, so a type split between reads still comes out right.
    if (m_skippedBox >= 0) {
        // The type follows the box's four-byte size.
        static constexpr char kFree[] = "free";
        for (qint64 i = std::max(offset, m_skippedBox + 4); i < std::min(offset + got, m_skippedBox + 8); ++i)
            static_cast<char*>(data)[i - offset] = kFree[i - m_skippedBox - 4];
    }
    return qint64(got);
}

int FfmpegAvio::read(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<FfmpegAvio*>(opaque);
    const qint64 got = self->readAt(self->m_position, buffer, size);
    if (got <= 0)
        return AVERROR_EOF; // the decoder asks only for packets whose bytes have all arrived
    self->m_position += got;
    return int(got);
}

// A position past the arrived bytes is accepted; it is the next read that ends there.
int64_t FfmpegAvio::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FfmpegAvio*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return self->m_size >= 0 ? self->m_size : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->m_position;
        break;
    case SEEK_END:
        if (self->m_size < 0)
            return AVERROR(ENOSYS);
        offset += self->m_size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    self->m_position = offset;
    return offset;
}
