#pragma once

#include "platform/DeviceDetails.h"

#include <QString>
#include <QStringList>

#include <optional>

// The application's own device and screen state, set from start-up on.
struct ShellState
{
    QString thisVersion = QStringLiteral("1.6.1");
    bool isConnected = true;
    QString screenMode = QStringLiteral("online");
    QString mode = QStringLiteral("today");
    QString lastmode = QStringLiteral("today");
    std::optional<DeviceDetails> details;
    std::optional<int> freeMemory;      // MB
    std::optional<int> deviceSpeedYear;
    QString speedRating;                // "low", "medium", "high"; empty when unrated
    bool isBusy = false;
    int hold = 0;
    int mastercount = 0;
    bool firstRun = true;
    bool firstLoad = true;
    bool userCheckComplete = false;
    QStringList announcementArray; // the announcements fetched for the ticker

    static constexpr int ONE_TIME_NOTIFICATION_ID = 100;
    static constexpr int ONE_TIME_NOTIFICATION_ID2 = 200;
};

// The offline notice, also the message of the dialog at an offline start.
[[nodiscard]] QString offlineDescriptionText();
