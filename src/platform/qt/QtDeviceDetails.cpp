/*
 * Gathers a machine's details from QSysInfo and from kernel text files below a configurable root.
 * The parsers work on bytes already read, so one load of meminfo serves two lookups. A file that
 * cannot be opened reads as empty, which turns into Unknown, no value or 0 instead of an error.
 */
#include "platform/qt/QtDeviceDetails.h"

#include "platform/YearClass.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

const QString Unknown = QStringLiteral("Unknown");

// The views point into text, so its buffer must outlive the list. "a\n\nb\n" gives "a", "" and
// "b": blank lines are kept, but the final newline adds none.
QList<QByteArrayView> lines(QByteArrayView text)
{
    QList<QByteArrayView> out;
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        out.append(end < 0 ? text : text.first(end));
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    }
    return out;
}

// The value after "key:" on a line whose key matches exactly (spaces around it ignored).
std::optional<QByteArrayView> valueOf(QByteArrayView line, QByteArrayView key)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.first(colon).trimmed() != key)
        return std::nullopt;
    return line.sliced(colon + 1).trimmed();
}

} // namespace

// The first line with the key decides: a malformed or negative number there gives no value, and
// later lines are not tried. "MemTotal: 16318412 kB" gives 16318412 * 1024 = 16710053888; a number
// without the unit is returned as it stands.
std::optional<qint64> meminfoBytes(QByteArrayView meminfo, QByteArrayView key)
{
    for (QByteArrayView line : lines(meminfo)) {
        const auto value = valueOf(line, key);
        if (!value)
            continue;
        // "16318412 kB": the kernel's kB are KiB.
        const qsizetype space = value->indexOf(' ');
        bool ok = false;
        const qint64 number = (space < 0 ? *value : value->first(space)).toLongLong(&ok);
        if (!ok || number < 0)
            return std::nullopt;
        const bool inKib = space >= 0 && value->sliced(space).trimmed() == "kB";
        return inKib ? number * 1024 : number;
    }
    return std::nullopt;
}

int cpuinfoMaxMhz(QByteArrayView cpuinfo)
{
    double best = 0;
    for (QByteArrayView line : lines(cpuinfo))
        if (const auto value = valueOf(line, "cpu MHz")) {
            bool ok = false;
            const double mhz = value->toDouble(&ok);
            if (ok && std::isfinite(mhz))
                best = std::max(best, mhz);
        }
    return int(std::lround(best));
}

QtDeviceDetails::QtDeviceDetails(QString root) : m_root(std::move(root)) {}

QByteArray QtDeviceDetails::readFile(const QString& relativePath) const
{
    QFile file(QDir(m_root).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The cap bounds memory; a longer file is cut there, possibly in the middle of a line.
    return file.read(1024 * 1024);
}

QString QtDeviceDetails::dmiText(const QString& name) const
{
    const QString text = QString::fromUtf8(readFile(QStringLiteral("sys/class/dmi/id/") + name)).trimmed();
    return text.isEmpty() ? Unknown : text;
}

int QtDeviceDetails::maxClockMhz() const
{
    // cpufreq knows the rated maximum (in kHz); /proc/cpuinfo only the current clock.
    bool ok = false;
    // Only cpu0 is asked, so with mixed cores this is that core's maximum. 3600000 kHz gives 3600
    // MHz. A missing file leaves empty text, which fails to parse and leads to the fallback below.
    const qint64 khz =
        QString::fromLatin1(readFile(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")))
            .trimmed()
            .toLongLong(&ok);
    if (ok && khz > 0)
        return int(khz / 1000);
    return cpuinfoMaxMhz(readFile(QStringLiteral("proc/cpuinfo")));
}

DeviceDetails QtDeviceDetails::read() const
{
    const QByteArray meminfo = readFile(QStringLiteral("proc/meminfo"));
    DeviceDetails details;
    details.osVersion = QSysInfo::prettyProductName();
    details.manufacturer = dmiText(QStringLiteral("sys_vendor"));
    details.model = dmiText(QStringLiteral("product_name"));
    details.deviceName = QSysInfo::machineHostName();
    details.availableMemoryBytes = meminfoBytes(meminfo, "MemAvailable");
    // Unknown inputs arrive as 0: hardware_concurrency() may return 0, as may the clock lookup,
    // and a missing MemTotal is replaced by it.
    details.yearClass = yearClass(int(std::thread::hardware_concurrency()), maxClockMhz(),
                                  meminfoBytes(meminfo, "MemTotal").value_or(0));
    return details;
}
