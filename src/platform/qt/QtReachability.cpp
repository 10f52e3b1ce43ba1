/*
 * Answers whether the machine is online and through what, from NetworkManager when its backend has
 * a known state and otherwise from the default routes. The monitor calls probe() for each look;
 * backend signals pass it no value, only a hint to look again. Without a backend, no signals are
 * connected and changes are found by the monitor's polling alone.
 */
#include "platform/qt/QtReachability.h"

#include "platform/qt/QtDeviceLogging.h"
#include "platform/qt/QtReachabilityRoutes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QMetaEnum>
#include <QNetworkInformation>

#include <optional>

namespace {

QNetworkInformation* loadNetworkInformation()
{
    // The first load decides for the process; loading again would only probe
    // every backend over D-Bus once more.
    if (QNetworkInformation* loaded = QNetworkInformation::instance())
        return loaded;
    // The default backend comes first; any backend that offers reachability will do when that one
    // doesn't load.
    if (!QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return nullptr;
    return QNetworkInformation::instance();
}

// NetworkManager's own state, asked afresh. Qt 6.4's backend can apply two
// quick announcements in reverse order and keep the older one until the next,
// so its cached answer may lag; none when NetworkManager does not answer.
std::optional<bool> networkManagerOnline()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.NetworkManager"),
                                                       QStringLiteral("/org/freedesktop/NetworkManager"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("State");
    constexpr int kAnswerMs = 250;
    // Blocks the calling thread for up to 250 ms, and probe() runs on every poll, so keep this
    // limit short.
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    constexpr uint kConnectedGlobal = 70;
    // The property arrives wrapped in a D-Bus variant. Any other state, such as 60, gives false
    // and not nullopt, so the cached answer isn't consulted then.
    return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt() == kConnectedGlobal;
}

bool trusted(const QNetworkInformation* info)
{
    return info && info->backendName() == QLatin1String("networkmanager")
           && info->reachability() != QNetworkInformation::Reachability::Unknown;
}

} // namespace

// m_info must stay declared before m_monitor: the monitor's constructor already calls probe(),
// which reads m_info.
QtReachability::QtReachability(Clock& clock, QObject* parent)
    : QObject(parent), m_info(loadNetworkInformation()), m_monitor(clock, [this] { return probe(); })
{
    qCDebug(lcDevice) << "network information backend:" << backendName();
    if (!m_info)
        return;
    connect(m_info, &QNetworkInformation::reachabilityChanged, this, [this] { m_monitor.hint(); });
    connect(m_info, &QNetworkInformation::transportMediumChanged, this, [this] { m_monitor.hint(); });
}

QtReachability::~QtReachability() = default;

QString QtReachability::backendName() const
{
    return m_info ? m_info->backendName() : QString();
}

NetworkState QtReachability::probe() const
{
    if (trusted(m_info)) {
        const char* medium = QMetaEnum::fromType<QNetworkInformation::TransportMedium>().valueToKey(
            int(m_info->transportMedium()));
        // The cached reachability counts only when the D-Bus query gave no answer.
        const bool online = networkManagerOnline().value_or(m_info->reachability() == QNetworkInformation::Reachability::Online);
        return NetworkState{online, QString::fromLatin1(medium)};
    }
    const QStringList interfaces = readDefaultRouteInterfaces();
    // The list is sorted, so the same interfaces always give the same text, such as "eth0,wlan0",
    // and compare equal.
    return NetworkState{!interfaces.isEmpty(), interfaces.join(QLatin1Char(','))};
}
