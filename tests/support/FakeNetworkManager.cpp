#include "support/FakeNetworkManager.h"

#include <QProcessEnvironment>

namespace {

constexpr int TimeoutMs = 5000;

} // namespace

FakeNetworkManager::FakeNetworkManager() = default;

FakeNetworkManager::~FakeNetworkManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the script ends at the end of its input
    if (!m_process.waitForFinished(TimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(TimeoutMs);
    }
}

bool FakeNetworkManager::start(const QString& systemBusAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Must be set before the start, since the child gets its environment then.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's python: it has the dbus and gi modules.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(CORVANE_SOURCE_DIR "/tests/support/fake_networkmanager.py")});
    return m_process.waitForStarted(TimeoutMs) && waitForLine("ready");
}

bool FakeNetworkManager::setState(uint nmState)
{
    return command("state " + QByteArray::number(nmState));
}

bool FakeNetworkManager::setPrimary(Medium medium)
{
    switch (medium) {
    case Medium::Ethernet:
        return command("primary ethernet");
    case Medium::WiFi:
        return command("primary wifi");
    case Medium::None:
        return command("primary none");
    }
    return false;
}

bool FakeNetworkManager::command(const QByteArray& line)
{
    // Counts the added newline: "state 70" is 8 bytes, so 9 must be accepted.
    return m_process.write(line + '\n') == line.size() + 1 && waitForLine("ok");
}

bool FakeNetworkManager::waitForLine(const QByteArray& expected)
{
    // The time-out applies to each wait for data, not to the whole line.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(TimeoutMs))
            return false;
    return m_process.readLine().trimmed() == expected;
}
