#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own on a socket in a temporary directory,
// without service activation, so nothing starts behind the test's back, and
// optionally a gnome-keyring Secret Service on it with a fresh keyring. Both
// daemons are stopped by their PIDs when this object goes.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts dbus-daemon and waits for its address.
    [[nodiscard]] bool start();
    // Starts gnome-keyring-daemon on the bus with its files under home (a new
    // login keyring unlocked with password) and waits until it serves
    // org.freedesktop.secrets.
    [[nodiscard]] bool startKeyring(const QString& home, const QByteArray& password);
    // Stops or resumes the keyring daemon (SIGSTOP, SIGCONT): a stopped one
    // leaves every call unanswered until it resumes.
    [[nodiscard]] bool setKeyringPaused(bool paused);
    [[nodiscard]] QString address() const { return m_address; }
    // Makes this process's own session bus the private one. Call it before
    // anything in the process has connected to a session bus.
    void useInThisProcess() const;

private:
    static void stop(QProcess& process);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};
