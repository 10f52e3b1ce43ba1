#pragma once

#include "platform/Notifications.h"
#include "platform/qt/QtNotificationsSchedule.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>

class Clock;
class Timer;

// Local notifications on a desktop: freedesktop notifications over D-Bus.
//
// The schedules live in a file, so a repeating notification survives restarts;
// while the app runs, a due check on the clock delivers each occurrence. In
// the foreground an occurrence goes to the "received" handler only (the app
// is in front of the user already); in the background it is shown on the
// desktop, and choosing it raises the "opened" handler. An occurrence missed
// while the app was not running is delivered once, then the schedule moves on.
class QtNotifications final : public QObject, public Notifications
{
    Q_OBJECT

public:
    QtNotifications(Clock& clock, QString schedulePath, QDBusConnection bus, QObject* parent = nullptr);
    ~QtNotifications() override;

    // A notification server is running or can be started on the bus.
    [[nodiscard]] bool isRegistered() const override;
    // Desktops ask no permission for notifications: there is nothing to request.
    void requestRegistration() override {}
    void cancelAll() override;
    void cancel(int id) override;
    void scheduleRepeating(const LocalNotification& notification) override;
    void setReceivedHandler(Handler handler) override { m_onReceived = std::move(handler); }
    void setOpenedHandler(Handler handler) override { m_onOpened = std::move(handler); }

    // Fed from the application's state; the app starts in the foreground.
    void setForeground(bool foreground) { m_foreground = foreground; }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    // One notification on the desktop per id; serverId is the server's id for it.
    struct Shown
    {
        quint32 serverId = 0;
        quint64 pendingCall = 0;     // a Notify whose reply has not come (0: none)
        bool closeWhenKnown = false; // cancelled while that Notify was on its way
    };

    void checkDue();
    void arm();
    void show(const LocalNotification& notification);
    void onShown(int id, quint64 call, std::optional<quint32> serverId);
    void closeOnServer(quint32 serverId);
    void save() const;

    Clock& m_clock;
    QString m_schedulePath;
    QDBusConnection m_bus;
    std::unique_ptr<Timer> m_dueTimer;
    NotificationSchedule m_schedule;
    std::map<int, Shown> m_shown;
    quint64 m_lastCall = 0;
    bool m_foreground = true;
    Handler m_onReceived;
    Handler m_onOpened;
};
