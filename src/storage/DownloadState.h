#pragma once

#include <QString>

// The app-wide state of the user's downloads.
struct DownloadState
{
    bool isDownloading = false;
    bool downloadInProgress = false;
    QString downloadType = QStringLiteral("none"); // "none", "today", "player"
};
