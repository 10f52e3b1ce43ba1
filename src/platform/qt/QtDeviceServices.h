#pragma once

#include "platform/DeviceServices.h"
#include "platform/qt/QtDeviceDetails.h"

#include <QObject>

class Clock;
class DialogHost;
class QtNotifications;
class QtReachability;

// The device services of a desktop: dialogs shown by the QML view through
// dialogHost(), freedesktop notifications on the session bus with their
// schedule in storageDir, reachability from the system's network information
// and the route tables, and the machine's details.
//
// The composition root feeds the application's state into notifyMaximized()
// (QGuiApplication::applicationStateChanged to Qt::ApplicationActive) and
// notifyMinimized() (any other state), so this layer needs no Gui.
class QtDeviceServices final : public QObject, public DeviceServices
{
    Q_OBJECT

public:
    QtDeviceServices(Clock& clock, const QString& storageDir, QObject* parent = nullptr);
    ~QtDeviceServices() override;

    [[nodiscard]] bool isAvailable() const override { return true; }
    [[nodiscard]] Dialogs& dialogs() override;
    [[nodiscard]] Notifications& notifications() override;
    [[nodiscard]] Reachability& reachability() override;
    [[nodiscard]] DeviceDetails details() const override { return m_details.read(); }
    // Desktops have no vibration motor; the dialog that follows every
    // vibration of the app carries the message on its own.
    void vibrate(double seconds) override { Q_UNUSED(seconds); }
    void copyToClipboard(const QString& text) override;
    void setMaximizedHandler(Handler handler) override { m_onMaximized = std::move(handler); }
    void setMinimizedHandler(Handler handler) override { m_onMinimized = std::move(handler); }

    // The model of the dialogs for the QML view.
    [[nodiscard]] DialogHost* dialogHost() const { return m_dialogs; }

    void notifyMaximized();
    void notifyMinimized();

private:
    DialogHost* m_dialogs;
    QtNotifications* m_notifications;
    QtReachability* m_reachability;
    QtDeviceDetails m_details;
    bool m_foreground = true;
    Handler m_onMaximized;
    Handler m_onMinimized;
};
