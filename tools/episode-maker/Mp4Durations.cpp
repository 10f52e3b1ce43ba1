#include "Mp4Durations.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

namespace {

quint32 bigEndian32(const char* bytes)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// Where the duration lies in a full box of this type, from the box's start, for version 0 and 1.
struct DurationField
{
    const char* type;
    int offset0;
    int offset1;
};
constexpr DurationField kFields[] = { { "mvhd", 24, 32 }, { "tkhd", 28, 36 }, { "mdhd", 24, 32 } };

bool isContainer(const char* type)
{
    return std::memcmp(type, "moov", 4) == 0 || std::memcmp(type, "trak", 4) == 0 || std::memcmp(type, "mdia", 4) == 0;
}

// Walks the boxes in [from, to) and clears every duration field found; false for a broken layout.
bool clearIn(QByteArray& file, qsizetype from, qsizetype to)
{
    while (from + 8 <= to) {
        const qsizetype size = qsizetype(bigEndian32(file.constData() + from));
        const char* type = file.constData() + from + 4;
        if (size < 8 || size > to - from)
            return false;
        if (isContainer(type) && !clearIn(file, from + 8, from + size))
            return false;
        for (const DurationField& field : kFields) {
            if (std::memcmp(type, field.type, 4) != 0 || size < 12)
                continue;
            const bool wide = file.at(from + 8) == 1;
            const qsizetype offset = from + (wide ? field.offset1 : field.offset0);
            const qsizetype width = wide ? 8 : 4;
            if (offset + width > from + size)
                return false;
            std::memset(file.data() + offset, 0, std::size_t(width));
        }
        from += size;
    }
    return true;
}

} // namespace

bool zeroMp4Durations(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    return clearIn(bytes, 0, bytes.size()) && file.seek(0) && file.write(bytes) == bytes.size();
}
