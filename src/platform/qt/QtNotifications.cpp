/*
 * Keeps a saved schedule of notifications and delivers them when due, either to a handler or to
 * the desktop's notification server over D-Bus. A timer leads to checkDue, which advances the
 * schedule, saves it, sets the timer again and then delivers. Showing is asynchronous: show
 * records a numbered call in m_shown, and onShown matches the reply to it, so cancelling or
 * showing again in the meantime is settled there. Signals from the server find their entry through
 * the server's id.
 */
#include "platform/qt/QtNotifications.h"

#include "platform/Clock.h"
#include "platform/qt/QtDeviceLogging.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The clock's timers stop while the machine sleeps; looking at the wall clock
// every minute brings a due notification at most a minute late after a wake.
constexpr qint64 MaxWaitMs = 60'000;

} // namespace

QtNotifications::QtNotifications(Clock& clock, QString schedulePath, QDBusConnection bus, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_schedulePath(std::move(schedulePath)),
      m_bus(std::move(bus)),
      m_dueTimer(clock.createTimer(false, [this] { checkDue(); }))
{
    if (auto loaded = loadNotificationSchedule(m_schedulePath))
        m_schedule = std::move(*loaded);
    else
        qCWarning(lcDevice) << "notification schedule unreadable, starting empty";
    // The SLOT strings are matched at run time, so they must agree with the slot signatures in the
    // header.
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    arm();
}

QtNotifications::~QtNotifications() = default;

bool QtNotifications::isRegistered() const
{
    const QDBusConnectionInterface* bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return false;
    // A server that is not running still counts if the bus can start it on demand.
    return bus->isServiceRegistered(Service).value() || bus->activatableServiceNames().value().contains(Service);
}

void QtNotifications::cancelAll()
{
    // cancel can erase from m_shown, so the ids are copied before the loop that calls it.
    std::vector<int> ids;
    for (const auto& [id, shown] : m_shown)
        ids.push_back(id);
    for (int id : ids)
        cancel(id);
}

// Takes the notification off the desktop only; its entry in m_schedule stays and later occurrences
// still come.
void QtNotifications::cancel(int id)
{
    const auto it = m_shown.find(id);
    if (it == m_shown.end())
        return;
    qCDebug(lcDevice) << "notification cancelled" << id;
    // The id the server will assign is not known until the reply comes, so the entry is only
    // marked and onShown does the closing.
    if (it->second.pendingCall != 0) {
        it->second.closeWhenKnown = true;
        return;
    }
    closeOnServer(it->second.serverId);
    m_shown.erase(it);
}

void QtNotifications::scheduleRepeating(const LocalNotification& notification)
{
    qCDebug(lcDevice) << "notification scheduled" << notification.id << "at" << notification.firstTimeMs << "every"
                      << notification.repeatIntervalMs;
    // Scheduling an id again replaces its entry and starts over from firstTimeMs.
    m_schedule.insert_or_assign(notification.id, ScheduledNotification{notification, notification.firstTimeMs});
    save();
    arm();
}

void QtNotifications::checkDue()
{
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    // Holds copies, so the schedule can change while the notifications are delivered below.
    std::vector<LocalNotification> due;
    for (auto it = m_schedule.begin(); it != m_schedule.end();) {
        ScheduledNotification& entry = it->second;
        if (entry.nextMs > now) {
            ++it;
            continue;
        }
        due.push_back(entry.notification);
        // With nextMs 1000, an interval of 300 and now 1700, the step is (700 / 300 + 1) * 300 =
        // 900, giving 1900. The added 1 keeps the result later than now even when nextMs equals
        // now.
        const qint64 interval = entry.notification.repeatIntervalMs;
        // Without a positive interval the notification is delivered once and dropped; this also
        // keeps the division below from dividing by zero.
        if (interval <= 0) {
            it = m_schedule.erase(it);
            continue;
        }
        // Occurrences missed while the app was not running collapse into this one.
        entry.nextMs += ((now - entry.nextMs) / interval + 1) * interval;
        ++it;
    }
    // Saving and arming come before delivery, so a handler that schedules something meets a
    // schedule already brought up to date.
    if (!due.empty())
        save();
    arm();
    for (const LocalNotification& notification : due) {
        qCDebug(lcDevice) << "notification due" << notification.id << (m_foreground ? "(foreground)" : "");
        if (!m_foreground)
            show(notification);
        else if (m_onReceived)
            m_onReceived(notification.id);
    }
}

void QtNotifications::arm()
{
    if (m_schedule.empty()) {
        m_dueTimer->stop();
        return;
    }
    const auto earliest = std::min_element(m_schedule.begin(), m_schedule.end(), [](const auto& a, const auto& b) {
        return a.second.nextMs < b.second.nextMs;
    });
    const qint64 wait = earliest->second.nextMs - m_clock.currentMSecsSinceEpoch();
    // An overdue entry gives a negative wait, raised to 0. A wait above the maximum is cut, so the
    // timer may fire with nothing due; checkDue then just arms it again. The clamp also keeps the
    // value within int.
    m_dueTimer->start(int(std::clamp<qint64>(wait, 0, MaxWaitMs)));
}

void QtNotifications::show(const LocalNotification& notification)
{
    // Finds the earlier entry or creates one with serverId 0, which asks the server for a new
    // notification instead of a replacement.
    Shown& shown = m_shown[notification.id];
    // Counting starts at 1, leaving 0 free to mean that no call is pending.
    shown.pendingCall = ++m_lastCall;
    // Showing again overrides a cancel that was still waiting for its reply.
    shown.closeWhenKnown = false;

    // The argument types must match the Notify signature exactly, hence the casts. Actions are
    // pairs of key and label, and the final -1 leaves the expiry time to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // A notification still on the desktop is replaced rather than stacked.
    call << QCoreApplication::applicationName() << uint(shown.serverId) << QString() << notification.title
         << notification.message << QStringList{QStringLiteral("default"), notification.action} << QVariantMap()
         << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id = notification.id, callId = shown.pendingCall](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (reply.isError())
                    qCDebug(lcDevice) << "Notify failed:" << reply.error().name();
                onShown(id, callId, reply.isError() ? std::nullopt : std::optional<quint32>(reply.value()));
            });
}

// Only the reply to the latest call settles an entry. If id 7 is shown twice before a reply, calls
// 1 and 2 both ask for a new notification; reply 1 with server id 40 is closed, and reply 2 with
// 41 is recorded.
void QtNotifications::onShown(int id, quint64 call, std::optional<quint32> serverId)
{
    const auto it = m_shown.find(id);
    if (it == m_shown.end() || it->second.pendingCall != call) {
        // Superseded by a later Notify for the same id: this one is not wanted.
        if (serverId && (it == m_shown.end() || it->second.serverId != *serverId))
            closeOnServer(*serverId);
        return;
    }
    Shown& shown = it->second;
    shown.pendingCall = 0;
    if (serverId)
        shown.serverId = *serverId;
    // The call failed and no earlier notification is on record, so there is nothing to keep or
    // close.
    if (shown.serverId == 0) {
        m_shown.erase(it);
        return;
    }
    if (shown.closeWhenKnown) {
        closeOnServer(shown.serverId);
        m_shown.erase(it);
    }
}

void QtNotifications::closeOnServer(quint32 serverId)
{
    if (serverId == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification"));
    call << uint(serverId);
    m_bus.asyncCall(call);
}

// The server's signals can concern notifications of other programs too; an id not found in m_shown
// is ignored.
void QtNotifications::onActionInvoked(uint serverId, const QString& actionKey)
{
    Q_UNUSED(actionKey); // the default action and the action button both open the app
    const auto it = std::find_if(m_shown.begin(), m_shown.end(),
                                 [serverId](const auto& entry) { return entry.second.serverId == serverId; });
    if (it == m_shown.end())
        return;
    qCDebug(lcDevice) << "notification opened" << it->first;
    // The handler runs last because it may cancel the notification and so erase the entry.
    if (m_onOpened)
        m_onOpened(it->first);
}

// Forgetting the entry makes the next show of that id start a new notification.
void QtNotifications::onNotificationClosed(uint serverId, uint reason)
{
    Q_UNUSED(reason);
    // An entry waiting for a replacement keeps its place: the reply decides.
    std::erase_if(m_shown, [serverId](const auto& entry) {
        return entry.second.serverId == serverId && entry.second.pendingCall == 0;
    });
}

void QtNotifications::save() const
{
    if (!saveNotificationSchedule(m_schedulePath, m_schedule))
        qCWarning(lcDevice) << "notification schedule could not be saved";
}
