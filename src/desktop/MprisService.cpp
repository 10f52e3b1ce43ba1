#include "desktop/MprisService.h"

#include "desktop/MprisPlayer.h"
#include "desktop/MprisRoot.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <cmath>
#include <utility>

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(MediaControls::Target target, QDBusConnection bus, QString artDirectory, std::function<void()> raise,
                           QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_controls(std::move(target)), m_art(std::move(artDirectory))
{
    new MprisRoot(this, m_controls, std::move(raise));
    m_player = new MprisPlayer(this, m_controls, m_art);
    m_announced = m_player->announcedProperties();
    (void)m_controls.takeJump();

    // Several changes of one event go out as one announcement.
    m_announce.setSingleShot(true);
    m_announce.setInterval(0);
    connect(&m_announce, &QTimer::timeout, this, &MprisService::announce);
    connect(&m_controls, &MediaControls::changed, &m_announce, qOverload<>(&QTimer::start));

    if (!m_bus.isConnected() || !m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors))
        return;
    const QString name = QString::fromLatin1(kServiceName);
    const QString instance = name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    for (const QString& candidate : {name, instance}) {
        if (m_bus.registerService(candidate)) {
            m_serviceName = candidate;
            return;
        }
    }
}

bool MprisService::raiseInstance(QDBusConnection bus, qint64 pid)
{
    if (!bus.isConnected() || pid <= 0 || !bus.interface())
        return false;
    const QString name = QString::fromLatin1(kServiceName);
    const QString instance = name + QStringLiteral(".instance") + QString::number(pid);
    for (const QString& candidate : {instance, name}) {
        // Only the holder of the storage folder, not another instance that took the name.
        const QDBusReply<uint> owner = bus.interface()->servicePid(candidate);
        if (!owner.isValid() || qint64(owner.value()) != pid)
            continue;
        const QDBusMessage call = QDBusMessage::createMethodCall(candidate, kObjectPath,
                                                                 QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    return false;
}

MprisService::~MprisService()
{
    if (!m_serviceName.isEmpty())
        m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(kObjectPath);
}

void MprisService::announce()
{
    if (const auto jump = m_controls.takeJump())
        Q_EMIT m_player->Seeked(std::llround(*jump * 1000.0));
    const QVariantMap now = m_player->announcedProperties();
    QVariantMap changed;
    // A key absent from the old snapshot yields an invalid QVariant and so counts as changed.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Stored before the early return, so the baseline moves on even when nothing is sent.
    m_announced = now;
    if (changed.isEmpty() || m_serviceName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged takes the interface, the new values and the names of properties
    // invalidated without a value; here that last list is empty.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}
