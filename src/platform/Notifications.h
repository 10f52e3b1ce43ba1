#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

struct LocalNotification
{
    int id = 0;
    qint64 firstTimeMs = 0;      // first occurrence, ms since the Unix epoch (UTC)
    qint64 repeatIntervalMs = 0; // 0 or less: a single occurrence
    QString title;
    QString message;
    QString action; // the text of the action that opens the app
    QVariantMap data;
};

// Local notifications that the app schedules for itself.
//
// A cancel clears notifications that have already been delivered (shown); it
// never removes a schedule, so a repeating notification keeps coming due.
// Scheduling an id again replaces that id's schedule.
class Notifications
{
public:
    using Handler = std::function<void(int id)>;

    virtual ~Notifications() = default;

    [[nodiscard]] virtual bool isRegistered() const = 0;
    virtual void requestRegistration() = 0;

    virtual void cancelAll() = 0;
    virtual void cancel(int id) = 0;
    virtual void scheduleRepeating(const LocalNotification& notification) = 0;

    // A notification came due while the app was in the foreground.
    virtual void setReceivedHandler(Handler handler) = 0;
    // The user opened the app by choosing a delivered notification.
    virtual void setOpenedHandler(Handler handler) = 0;
};
