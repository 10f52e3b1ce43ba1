#pragma once

#include <QtDBus/QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// A freedesktop notification server in the test's own process, on the
// connection it is given. It records what it is asked to show and close; the
// test plays the user with invokeAction().
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
    };

    explicit FakeNotificationServer(QDBusConnection bus, QObject* parent = nullptr);
    ~FakeNotificationServer() override;

    // Exports the object and takes the service name.
    [[nodiscard]] bool registerOnBus();

    [[nodiscard]] const std::vector<Shown>& shown() const { return m_shown; }
    [[nodiscard]] const std::vector<uint>& closed() const { return m_closed; }

    // The user chose the notification (actionKey "default") or one of its actions.
    void invokeAction(uint id, const QString& actionKey);

public Q_SLOTS:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action_key);

private:
    QDBusConnection m_bus;
    std::vector<Shown> m_shown;
    std::vector<uint> m_closed;
    uint m_lastId = 0;
};
