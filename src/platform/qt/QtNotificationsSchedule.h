#pragma once

#include "platform/Notifications.h"

#include <map>
#include <optional>

struct ScheduledNotification
{
    LocalNotification notification;
    qint64 nextMs = 0; // the next occurrence, ms since the Unix epoch
};

using NotificationSchedule = std::map<int, ScheduledNotification>;

// The schedules kept as JSON in the storage directory, so that a repeating
// notification still comes due after the app has been restarted.
// A missing file is an empty schedule; nullopt means unreadable or malformed.
[[nodiscard]] std::optional<NotificationSchedule> loadNotificationSchedule(const QString& path);
// Replaces the file as a whole; false when it could not be written completely.
[[nodiscard]] bool saveNotificationSchedule(const QString& path, const NotificationSchedule& schedule);
