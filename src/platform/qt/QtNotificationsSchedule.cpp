/*
 * Converts the notification schedule to and from a JSON object whose "notifications" array holds
 * one object per entry. Loading is all or nothing: a single bad entry makes the whole result
 * nullopt, so a damaged file can't pass for a shorter schedule. Saving goes through a temporary
 * file that takes the old one's place only on commit, so a failed write leaves the previous
 * schedule readable.
 */
#include "platform/qt/QtNotificationsSchedule.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The file holds a handful of entries; anything larger is not ours.
constexpr qint64 MaxFileBytes = 1024 * 1024;

QJsonObject toJson(const ScheduledNotification& entry)
{
    const LocalNotification& n = entry.notification;
    return QJsonObject{
        {QStringLiteral("id"), n.id},
        {QStringLiteral("first"), n.firstTimeMs},
        {QStringLiteral("next"), entry.nextMs},
        {QStringLiteral("interval"), n.repeatIntervalMs},
        {QStringLiteral("title"), n.title},
        {QStringLiteral("message"), n.message},
        {QStringLiteral("action"), n.action},
        {QStringLiteral("data"), QJsonObject::fromVariantMap(n.data)},
    };
}

std::optional<ScheduledNotification> fromJson(const QJsonObject& o)
{
    // True for a JSON number without a fraction. toInteger() yields 0 for a value it can't
    // represent, so 1.5 compares as 1.5 == 0.0 and fails; a missing key isn't a double and fails
    // too.
    const auto isWhole = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() && v.toDouble() == double(v.toInteger());
    };
    if (!isWhole("id") || !isWhole("first") || !isWhole("next") || !isWhole("interval"))
        return std::nullopt;
    ScheduledNotification entry;
    LocalNotification& n = entry.notification;
    n.id = int(o.value(QLatin1String("id")).toInteger());
    n.firstTimeMs = o.value(QLatin1String("first")).toInteger();
    entry.nextMs = o.value(QLatin1String("next")).toInteger();
    n.repeatIntervalMs = o.value(QLatin1String("interval")).toInteger();
    // Texts and data are optional: a missing or mistyped one loads as empty instead of rejecting
    // the entry.
    n.title = o.value(QLatin1String("title")).toString();
    n.message = o.value(QLatin1String("message")).toString();
    n.action = o.value(QLatin1String("action")).toString();
    n.data = o.value(QLatin1String("data")).toObject().toVariantMap();
    return entry;
}

} // namespace

std::optional<NotificationSchedule> loadNotificationSchedule(const QString& path)
{
    QFile file(path);
    // Asked before opening, because a failed open alone can't tell a missing file from an
    // unreadable one.
    if (!file.exists())
        return NotificationSchedule{};
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(MaxFileBytes));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue list = doc.object().value(QLatin1String("notifications"));
    if (!list.isArray())
        return std::nullopt;
    NotificationSchedule schedule;
    for (const QJsonValue& item : list.toArray()) {
        // An item that isn't an object becomes an empty one here, which then fails on its missing
        // "id".
        const auto entry = fromJson(item.toObject());
        if (!entry)
            return std::nullopt;
        // The key is rebuilt from the entry's own id; if an id occurs twice, the later entry wins.
        schedule.insert_or_assign(entry->notification.id, *entry);
    }
    return schedule;
}

bool saveNotificationSchedule(const QString& path, const NotificationSchedule& schedule)
{
    QJsonArray list;
    for (const auto& [id, entry] : schedule)
        list.append(toJson(entry));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("notifications"), list}}).toJson();

    // A full disk can accept a write and lose it: check the count, flush and
    // compare the size before the rename replaces the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
