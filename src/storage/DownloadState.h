#pragma once

#include <QString>

namespace DownloadType {
inline const QString none = QStringLiteral("none");
inline const QString today = QStringLiteral("today");
inline const QString player = QStringLiteral("player");
} // namespace DownloadType

// The app-wide state of the user's downloads.
struct DownloadState
{
    bool isDownloading = false;
    bool downloadInProgress = false;
    QString downloadType = DownloadType::none;
};
