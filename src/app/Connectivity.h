#pragma once

#include "app/ConnectivityHost.h"

#include <QString>

class CatalogueControls;
class Reachability;
class ShellControls;
class TodayControls;

// The offline notice, also the message of the dialogs when the connection is missing.
[[nodiscard]] QString offlineDescriptionText();

// The connection: whether the network is reachable, kept from start-up on,
// the fall back to the downloaded episodes when it goes and the return to
// the last feed tab when it comes back; and loadData, the return from the
// player to the screens, which carries the same fall back.
class Connectivity
{
public:
    // The controls it writes.
    struct Controls
    {
        ShellControls& shell;
        TodayControls& today;
        CatalogueControls& catalogue;
    };

    Connectivity(Reachability& reachability, Controls controls, ConnectivityHost& host);

    [[nodiscard]] bool isConnected() const { return m_isConnected; }
    // What the layout shows: "online", or "offline" with the offline notice.
    [[nodiscard]] QString screenMode() const;
    // The connection is there or not; start-up sets the first value.
    void setScreenMode(bool connected);

    // A reachability change of any kind: the device is asked afresh each time.
    void onNetworkChanged();
    // Back from the player to the screens; wasPlaying when a stream lost its connection.
    void loadData(bool wasPlaying);

private:
    // The reconnect's step: the screen of the last feed tab, with what it holds.
    void showLastFeedTab();
    // The offline fallback: the downloaded list, read afresh.
    void showDownloadsOffline();
    void showFailure(const QString& title, const QString& message);

    Reachability& m_reachability;
    ShellControls& m_shell;
    TodayControls& m_today;
    CatalogueControls& m_catalogue;
    ConnectivityHost& m_host;
    bool m_isConnected = true;
};
