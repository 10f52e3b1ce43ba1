#pragma once

#include "desktop/ArtFiles.h"
#include "desktop/MediaControls.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class MprisPlayer;

// The player on the session bus as an MPRIS 2 media player, so that media
// keys, headset buttons and the desktop's media controls reach it. Changes
// are announced with PropertiesChanged once the event that caused them has
// been handled, and jumps of the position with Seeked.
class MprisService : public QObject
{
    Q_OBJECT

public:
    // The bus name, and the one taken when another instance holds it.
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.corvane_radio";

    // `raise` shows the window; `artDirectory` receives the pictures handed to the desktop.
    MprisService(MediaControls::Target target, QDBusConnection bus, QString artDirectory, std::function<void()> raise,
                 QObject* parent = nullptr);
    ~MprisService() override;

    // Asks the instance of process `pid` to show its window (its Raise), by
    // either of the names it may hold; false when no such instance answers.
    static bool raiseInstance(QDBusConnection bus, qint64 pid);

    // False when the bus is not reachable or refuses the object or the name.
    [[nodiscard]] bool isRegistered() const { return !m_serviceName.isEmpty(); }
    [[nodiscard]] QString serviceName() const { return m_serviceName; }

private:
    void announce();

    QDBusConnection m_bus;
    MediaControls m_controls;
    ArtFiles m_art;
    MprisPlayer* m_player = nullptr;
    QTimer m_announce;
    QVariantMap m_announced;
    QString m_serviceName;
};
