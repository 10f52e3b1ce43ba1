#include "platform/qt/QtReachability.h"

#include "platform/qt/QtDeviceLogging.h"
#include "platform/qt/QtReachabilityRoutes.h"

#include <QMetaEnum>
#include <QNetworkInformation>

namespace {

QNetworkInformation* loadNetworkInformation()
{
    // The first load decides for the process; loading again would only probe
    // every backend over D-Bus once more.
    if (QNetworkInformation* loaded = QNetworkInformation::instance())
        return loaded;
    if (!QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return nullptr;
    return QNetworkInformation::instance();
}

bool trusted(const QNetworkInformation* info)
{
    return info && info->backendName() == QLatin1String("networkmanager")
           && info->reachability() != QNetworkInformation::Reachability::Unknown;
}

} // namespace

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
        return NetworkState{m_info->reachability() == QNetworkInformation::Reachability::Online,
                            QString::fromLatin1(medium)};
    }
    const QStringList interfaces = readDefaultRouteInterfaces();
    return NetworkState{!interfaces.isEmpty(), interfaces.join(QLatin1Char(','))};
}
