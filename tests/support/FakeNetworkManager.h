#pragma once

#include <QProcess>
#include <QString>

// NetworkManager played by tests/support/fake_networkmanager.py on the bus at
// systemBusAddress, so that Qt's "networkmanager" network information backend
// can be driven. The script is stopped by its PID when this object goes.
class FakeNetworkManager
{
public:
    enum class Medium { Ethernet, WiFi, None };

    FakeNetworkManager();
    ~FakeNetworkManager();
    FakeNetworkManager(const FakeNetworkManager&) = delete;
    FakeNetworkManager& operator=(const FakeNetworkManager&) = delete;

    // Starts the script and waits until it owns org.freedesktop.NetworkManager
    // (state 70, connected globally, over Ethernet).
    [[nodiscard]] bool start(const QString& systemBusAddress);

    // Each sets one property and announces it; true once the script has done so.
    [[nodiscard]] bool setState(uint nmState);
    [[nodiscard]] bool setPrimary(Medium medium);

private:
    [[nodiscard]] bool command(const QByteArray& line);
    [[nodiscard]] bool waitForLine(const QByteArray& expected);

    QProcess m_process;
};
