#include "platform/qt/FfmpegMp4Layout.h"

#include "platform/qt/FfmpegAvio.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <limits>
#include <optional>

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

struct BoxHeader
{
    QByteArray type;
    qint64 size = 0; // 0: the box runs to the end of the file
};

// The header of the top-level box at `offset`, if it has arrived.
std::optional<BoxHeader> readBoxHeader(const FfmpegAvio& bytes, qint64 offset)
{
    std::array<unsigned char, 16> header{};
    const qint64 got = bytes.readAt(offset, header.data(), qint64(header.size()));
    if (got < 8)
        return std::nullopt;
    quint64 size = bigEndian(header.data(), 4);
    if (size == 1) {
        if (got < 16)
            return std::nullopt;
        size = bigEndian(header.data() + 8, 8);
    }
    if (size > quint64(std::numeric_limits<qint64>::max() - offset))
        size = 0;
    return BoxHeader{QByteArray(reinterpret_cast<const char*>(header.data()) + 4, 4), qint64(size)};
}

// A whole index in front: fragments may follow it.
Mp4Layout afterIndex(const FfmpegAvio& bytes, qint64 end)
{
    const std::optional<BoxHeader> next = readBoxHeader(bytes, end);
    if (!next)
        return {bytes.size() >= 0 && end >= bytes.size() ? Mp4Index::InFront : Mp4Index::Pending};
    if (next->type != "moof")
        return {Mp4Index::InFront};
    qint64 walk = end;
    Mp4Layout layout{fragmentArrived(bytes, walk, end) ? Mp4Index::InFront : Mp4Index::Pending};
    layout.fragmented = true;
    return layout;
}

} // namespace

bool fragmentArrived(const FfmpegAvio& bytes, qint64& boxAt, qint64 after)
{
    for (qint64 offset = boxAt;;) {
        const std::optional<BoxHeader> box = readBoxHeader(bytes, offset);
        if (!box)
            return bytes.size() >= 0 && offset >= bytes.size();
        if (box->size < 8)
            return true; // a last box to the end, or a broken length: FFmpeg reads what there is
        if (offset >= after && box->type == "moof")
            return bytes.available() - offset >= box->size + 8;
        if (offset + box->size <= after)
            boxAt = offset + box->size;
        offset += box->size;
    }
}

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
                return afterIndex(bytes, offset + qint64(size));
            return {Mp4Index::Pending, -1, offset + qint64(size), unfinishedTags(bytes, offset + 8, offset + qint64(size))};
        }
        offset += qint64(size);
    }
}
