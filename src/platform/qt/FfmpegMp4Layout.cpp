#include "platform/qt/FfmpegMp4Layout.h"

#include "platform/qt/FfmpegAvio.h"

#include <QByteArrayView>

#include <array>
#include <limits>

namespace {

quint64 bigEndian(const unsigned char* bytes, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool isTopLevelBox(QByteArrayView type)
{
    static constexpr std::array<const char*, 11> known = {"ftyp", "moov", "mdat", "free", "skip", "wide",
                                                           "pdin", "uuid", "styp", "sidx", "meta"};
    for (const char* name : known) {
        if (type == QByteArrayView(name, 4))
            return true;
    }
    return false;
}

// The first box in [from, to) that has not fully arrived when it is the tags'
// (udta or meta) and holds no sample table; -1 otherwise.
qint64 unfinishedTags(const FfmpegAvio& bytes, qint64 from, qint64 to)
{
    while (from + 8 <= to) {
        std::array<unsigned char, 8> header{};
        if (bytes.readAt(from, header.data(), qint64(header.size())) < 8)
            return -1;
        const quint64 size = bigEndian(header.data(), 4);
        const QByteArrayView type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        if (size < 8 || size > quint64(to - from))
            return -1;
        if (from + qint64(size) > bytes.available())
            return type == "udta" || type == "meta" ? from : -1;
        from += qint64(size);
    }
    return -1;
}

} // namespace

Mp4Layout scanMp4Index(const FfmpegAvio& bytes)
{
    qint64 offset = 0;
    for (;;) {
        std::array<unsigned char, 16> header{};
        const qint64 got = bytes.readAt(offset, header.data(), qint64(header.size()));
        if (got < 8)
            return {};
        const QByteArrayView type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        if (!isTopLevelBox(type))
            return {Mp4Index::NotMp4};
        quint64 size = bigEndian(header.data(), 4);
        if (size == 1) {
            if (got < 16)
                return {};
            size = bigEndian(header.data() + 8, 8);
        }
        const bool sane = size >= 8 && size <= quint64(std::numeric_limits<qint64>::max() - offset);
        if (type == "mdat")
            return {Mp4Index::AtEnd, sane ? offset + qint64(size) : -1};
        if (!sane)
            return {Mp4Index::NotMp4}; // a box to the end of the file, or a broken length, before any index
        if (type == "moov") {
            if (qint64(size) <= bytes.available() - offset)
                return {Mp4Index::InFront};
            return {Mp4Index::Pending, -1, offset + qint64(size), unfinishedTags(bytes, offset + 8, offset + qint64(size))};
        }
        offset += qint64(size);
    }
}
