#pragma once

#include "platform/DeviceDetails.h"

#include <QByteArrayView>

#include <optional>

// The details of a Linux machine, from QSysInfo, /proc and /sys below root
// ("/" on a real machine, a prepared tree in tests).
class QtDeviceDetails
{
public:
    explicit QtDeviceDetails(QString root = QStringLiteral("/"));

    [[nodiscard]] DeviceDetails read() const;

private:
    [[nodiscard]] QByteArray readFile(const QString& relativePath) const;
    [[nodiscard]] QString dmiText(const QString& name) const;
    [[nodiscard]] int maxClockMhz() const;

    QString m_root;
};

// A "Key:   1234 kB" entry of /proc/meminfo, in bytes.
[[nodiscard]] std::optional<qint64> meminfoBytes(QByteArrayView meminfo, QByteArrayView key);
// The highest "cpu MHz" of /proc/cpuinfo, whole MHz; 0 when there is none.
[[nodiscard]] int cpuinfoMaxMhz(QByteArrayView cpuinfo);
