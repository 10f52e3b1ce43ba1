/*
 * Runs dbus-daemon, and on request gnome-keyring-daemon, as child processes cut off from the
 * desktop session. start() writes the bus configuration, launches the bus and stores the address
 * it prints; startKeyring() needs that address and fails without it. Both children share
 * isolatedEnvironment() as their base, and the destructor ends them through stop().
 */
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

namespace {

constexpr int startTimeoutMs = 5000;

// The desktop session's variables are dropped, so that no prompt or outer bus
// is reached from the daemons.
QProcessEnvironment isolatedEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

PrivateSessionBus::PrivateSessionBus() = default;

PrivateSessionBus::~PrivateSessionBus()
{
    // The keyring is a client of the bus, so it goes first, while its connection still exists.
    stop(m_keyring);
    stop(m_bus);
}

bool PrivateSessionBus::start()
{
    if (!m_dir.isValid())
        return false;
    // The standard session configuration minus its service directories.
    const QString config = QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/session-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(m_dir.path());
    QFile file(m_dir.filePath(QStringLiteral("bus.conf")));
    // The daemon reads this file as soon as it starts, so a short write or failed flush has to end
    // start() here.
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) != config.toUtf8().size() || !file.flush())
        return false;
    file.close();

    m_bus.setProcessEnvironment(isolatedEnvironment());
    // Standard output must carry nothing but the address, because its first line is taken as such
    // below.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon the direct child, so the PID that QProcess knows is the one stop()
    // signals. --print-address=1 writes the address to descriptor 1, standard output.
    m_bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + file.fileName(), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(startTimeoutMs))
        return false;
    // Output may arrive in pieces, so this waits until a whole line is there. The timeout applies
    // to each wait, not to the loop; a daemon that exits without printing a line also ends in
    // false.
    while (!m_bus.canReadLine()) {
        if (!m_bus.waitForReadyRead(startTimeoutMs))
            return false;
    }
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    return !m_address.isEmpty();
}

bool PrivateSessionBus::startKeyring(const QString& home, const QByteArray& password)
{
    if (m_address.isEmpty())
        return false;
    QProcessEnvironment environment = isolatedEnvironment();
    // isolatedEnvironment() removed this variable; it returns pointing at the private bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setStandardOutputFile(QProcess::nullDevice());
    m_keyring.setStandardErrorFile(QProcess::nullDevice());
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
    if (!m_keyring.waitForStarted(startTimeoutMs))
        return false;
    // --unlock reads the password up to the end of its input. Nothing else
    // runs the event loop here, so the pipe is flushed before it is closed.
    if (m_keyring.write(password) != password.size() || !m_keyring.waitForBytesWritten(startTimeoutMs))
        return false;
    m_keyring.closeWriteChannel();

    // gdbus waits for the name on the bus's own signals.
    QProcess wait;
    wait.setProcessEnvironment(isolatedEnvironment());
    // gdbus gives up after 5 seconds and the wait below allows 6, so a missing name normally shows
    // as gdbus's own exit code instead of a wait that ran out.
    wait.start(QStringLiteral("gdbus"),
        {QStringLiteral("wait"), QStringLiteral("--address"), m_address, QStringLiteral("--timeout"),
            QString::number(startTimeoutMs / 1000), QStringLiteral("org.freedesktop.secrets")});
    return wait.waitForFinished(startTimeoutMs + 1000) && wait.exitStatus() == QProcess::NormalExit && wait.exitCode() == 0
        && m_keyring.state() == QProcess::Running;
}

bool PrivateSessionBus::setKeyringPaused(bool paused)
{
    // processId() is 0 when no keyring runs, and kill() with PID 0 would signal this process's
    // whole group, the test included.
    const qint64 pid = m_keyring.processId();
    return pid > 0 && ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT) == 0;
}

void PrivateSessionBus::useInThisProcess() const
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

void PrivateSessionBus::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGCONT); // a stopped process would not end on SIGTERM
    process.terminate(); // SIGTERM to the process's own PID
    // A process that ignores SIGTERM for three seconds is killed; the second wait lets QProcess
    // collect it before the object is destroyed.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
