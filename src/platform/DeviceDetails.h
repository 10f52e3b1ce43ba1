#pragma once

#include <QString>

#include <optional>

struct DeviceDetails
{
    QString osVersion;
    QString manufacturer; // "Unknown" when the machine does not say
    QString model;        // "Unknown" when the machine does not say
    QString deviceName;
    std::optional<qint64> availableMemoryBytes; // none when the machine does not say
    int yearClass = 0; // see YearClass.h; 0 when nothing about the machine is known
};
