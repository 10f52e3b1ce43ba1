/*
 * Splits the text of the kernel's route tables into rows and fields, and gathers the interfaces of
 * default routes from both IP versions into one sorted list without duplicates.
 */
#include "platform/qt/QtReachabilityRoutes.h"

#include <QFile>

namespace {

constexpr uint RouteUp = 0x0001;     // RTF_UP
constexpr uint RouteReject = 0x0200; // RTF_REJECT: an "unreachable" route

// Flags are hexadecimal: 0003 has the up bit and passes, 0201 is up but also rejecting and fails,
// and text that isn't hex fails as well.
bool usable(QByteArrayView flagsHex, QByteArrayView iface)
{
    bool ok = false;
    const uint flags = flagsHex.toUInt(&ok, 16);
    return ok && (flags & RouteUp) && !(flags & RouteReject) && !iface.isEmpty() && iface != "lo";
}

// Runs of blanks count as one separator, so padded columns yield no empty fields. The views point
// into the table's text and must not outlive it.
QList<QByteArrayView> fields(QByteArrayView line)
{
    QList<QByteArrayView> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.append(line.sliced(start, i - start));
    }
    return out;
}

template <typename RowTest>
void collect(QByteArrayView table, QStringList& into, RowTest isDefaultRoute)
{
    while (!table.isEmpty()) {
        const qsizetype end = table.indexOf('\n');
        const QByteArrayView line = end < 0 ? table : table.first(end);
        // A last line without a newline is still handled, and leaves the table empty to end the
        // loop.
        table = end < 0 ? QByteArrayView() : table.sliced(end + 1);
        const QList<QByteArrayView> f = fields(line);
        if (const QByteArrayView iface = isDefaultRoute(f); !iface.isEmpty()) {
            const QString name = QString::fromLatin1(iface);
            if (!into.contains(name))
                into.append(name);
        }
    }
}

// A file that can't be opened reads as empty and so adds no routes.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256 * 1024);
}

} // namespace

QStringList defaultRouteInterfaces(QByteArrayView ipv4Routes, QByteArrayView ipv6Routes)
{
    QStringList interfaces;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the header row never matches.
    collect(ipv4Routes, interfaces, [](const QList<QByteArrayView>& f) {
        const bool isDefault = f.size() >= 8 && f[1] == "00000000" && f[7] == "00000000" && usable(f[3], f[0]);
        return isDefault ? f[0] : QByteArrayView();
    });
    // Destination PrefixLength Source SourcePrefixLength NextHop Metric RefCnt Use Flags Iface
    collect(ipv6Routes, interfaces, [](const QList<QByteArrayView>& f) {
        const bool isDefault = f.size() >= 10 && f[0] == "00000000000000000000000000000000" && f[1] == "00"
                               && usable(f[8], f[9]);
        return isDefault ? f[9] : QByteArrayView();
    });
    interfaces.sort();
    return interfaces;
}

QStringList readDefaultRouteInterfaces()
{
    // Both temporary byte arrays live until the call returns, and the result holds copies of the
    // names.
    return defaultRouteInterfaces(readSmallFile(QStringLiteral("/proc/net/route")),
                                  readSmallFile(QStringLiteral("/proc/net/ipv6_route")));
}
