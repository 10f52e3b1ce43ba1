#pragma once

#include "catalogue/ScreenMode.h"
#include "platform/DeviceDetails.h"

#include <QString>
#include <QStringList>

#include <optional>

// The application's own device and screen state, set from start-up on.
struct ShellState
{
    // The build sets the version.
    QString thisVersion = QStringLiteral(CORVANE_VERSION);
    ScreenMode mode = ScreenMode::today;
    ScreenMode lastmode = ScreenMode::today;
    std::optional<DeviceDetails> details;
    std::optional<int> freeMemory;      // MB
    std::optional<int> deviceSpeedYear;
    // The device's details for the support report, as start-up read them; none without device services.
    std::optional<QString> servicestring;
    QString speedRating;                // "low", "medium", "high"; empty when unrated
    bool isBusy = false;
    bool firstLoad = true;

    static constexpr int ONE_TIME_NOTIFICATION_ID = 100;
    static constexpr int ONE_TIME_NOTIFICATION_ID2 = 200;
};
