#pragma once

#include <QString>

struct DeviceDetails
{
    QString osVersion;
    QString manufacturer; // "Unknown" when the machine does not say
    QString model;        // "Unknown" when the machine does not say
    QString deviceName;
    qint64 availableMemoryBytes = 0;
    int yearClass = 0; // see YearClass.h; 0 when nothing about the machine is known
};
