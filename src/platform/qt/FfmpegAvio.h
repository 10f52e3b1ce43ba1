#pragma once

#include "platform/qt/FfmpegHandles.h"

#include <QFile>
#include <QString>

#include <memory>

// libavformat's view of a file that may still be growing: reads go as far as
// the bytes that have arrived and end there, seeks go anywhere. The file stays
// open as long as this object, so it keeps reading a cache file that has been
// renamed or removed meanwhile.
class FfmpegAvio
{
public:
    // nullptr when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<FfmpegAvio> open(const QString& path);
    ~FfmpegAvio();
    FfmpegAvio(const FfmpegAvio&) = delete;
    FfmpegAvio& operator=(const FfmpegAvio&) = delete;

    // `size` is -1 while the whole length is unknown.
    void setAvailable(qint64 available, qint64 size);
    [[nodiscard]] qint64 available() const { return m_available; }
    [[nodiscard]] qint64 size() const { return m_size; }
    [[nodiscard]] bool isComplete() const { return m_size >= 0 && m_available >= m_size; }
    [[nodiscard]] AVIOContext* context() const { return m_context.get(); }

    // The bytes from `from` on, fetched on their own (the end of the file
    // ahead of the rest, or the rest past a part skipped), in the file at
    // `path` as they arrive. False when it cannot be read.
    [[nodiscard]] bool addTail(const QString& path, qint64 from);
    void setTailAvailable(qint64 available) { m_tailSize = available; }
    [[nodiscard]] bool hasTail() const { return m_tail.isOpen(); }
    // The box at `offset` reads as free space, so that FFmpeg skips its bytes
    // instead of waiting for them.
    void skipBox(qint64 offset) { m_skippedBox = offset; }
    // Whether every byte in [from, to) has arrived.
    [[nodiscard]] bool arrived(qint64 from, qint64 to) const;
    // Grows with every byte that arrives, wherever it lies.
    [[nodiscard]] qint64 arrivedCount() const { return m_available + m_tailSize; }

    // Reads up to `length` bytes at `offset`, within the bytes that have arrived.
    [[nodiscard]] qint64 readAt(qint64 offset, void* data, qint64 length) const;

private:
    FfmpegAvio() = default;
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    QFile m_file;
    QFile m_tail;
    qint64 m_tailFrom = -1;
    qint64 m_tailSize = 0;
    qint64 m_skippedBox = -1;
    qint64 m_available = 0;
    qint64 m_size = -1;
    qint64 m_position = 0;
    FfmpegIoPtr m_context;
};
