#pragma once

#include "platform/DeviceDetails.h"

#include <QString>

#include <functional>

class Dialogs;
class Notifications;
class Reachability;

// The short vibration before every failure dialog.
inline constexpr double kFailureVibration = 0.5;

// The device-services layer as the app sees it. The composition root builds
// one and the app holds it by reference; each service is its own small
// interface reached through it (device.dialogs().showConfirm(...),
// device.reachability().isReachable(), device.vibrate(0.5)), so a test
// replaces the whole layer with one double. Every handler runs on the event thread.
class DeviceServices
{
public:
    using Handler = std::function<void()>;

    virtual ~DeviceServices() = default;

    // false where the platform has none; the app then uses none of the services.
    [[nodiscard]] virtual bool isAvailable() const = 0;

    [[nodiscard]] virtual Dialogs& dialogs() = 0;
    [[nodiscard]] virtual Notifications& notifications() = 0;
    [[nodiscard]] virtual Reachability& reachability() = 0;

    // Read afresh on each call: the available memory changes.
    [[nodiscard]] virtual DeviceDetails details() const = 0;

    virtual void vibrate(double seconds) = 0;

    // Puts a text on the system's clipboard, for the user to paste elsewhere.
    virtual void copyToClipboard(const QString& text) = 0;

    // The app came back to the foreground / went to the background.
    virtual void setMaximizedHandler(Handler handler) = 0;
    virtual void setMinimizedHandler(Handler handler) = 0;
};
