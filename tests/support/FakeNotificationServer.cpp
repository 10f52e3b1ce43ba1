/*
 * Plays the receiving end of desktop notifications: calls arriving over D-Bus land in the public
 * slots, which log them for the test and reply by return value or signal. registerOnBus() has to
 * succeed before a client can reach any slot.
 */
#include "support/FakeNotificationServer.h"

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr uint ClosedByCall = 3; // the freedesktop reason code for "closed by CloseNotification"

} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterObject(Path);
    m_bus.unregisterService(Service);
}

bool FakeNotificationServer::registerOnBus()
{
    // The object is exported before the name is taken, so a client that reacts to the name finds
    // the object already there.
    return m_bus.registerObject(Path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
           && m_bus.registerService(Service);
}

void FakeNotificationServer::invokeAction(uint id, const QString& actionKey)
{
    Q_EMIT ActionInvoked(id, actionKey);
}

uint FakeNotificationServer::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expire_timeout)
{
    Q_UNUSED(app_icon);
    Q_UNUSED(hints);
    Q_UNUSED(expire_timeout);
    // A non-zero replaces_id comes back unchanged and leaves the counter alone: calls with 0, 1
    // and 0 return 1, 1 and 2.
    const uint id = replaces_id != 0 ? replaces_id : ++m_lastId;
    m_shown.push_back(Shown{id, app_name, replaces_id, summary, body, actions});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    // The id is not looked up in m_shown, so an unknown or repeated one is logged and signalled
    // too.
    m_closed.push_back(id);
    Q_EMIT NotificationClosed(id, ClosedByCall);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}
