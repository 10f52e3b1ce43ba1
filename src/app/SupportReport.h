#pragma once

#include "platform/DeviceDetails.h"

#include <QSize>
#include <QString>

// What the support report tells about the device: the details read at
// start-up, the screen and the free space of the storage directory (in whole
// megabytes), and the app's version.
struct SupportFacts
{
    DeviceDetails details;
    QSize screen;
    int freeMegabytes = 0;
    QString version;
};

// The seven lines shown in the "Device details" dialog, each ending in a line feed.
[[nodiscard]] QString serviceSummary(const SupportFacts& facts);
// The HTML body of the report's e-mail: the fields for the user, then the device's details.
[[nodiscard]] QString supportMailBody(const SupportFacts& facts);

inline const QString kSupportMailSubject = QStringLiteral("CORVANE Radio Mobile - Error Report");
