#pragma once

#include "platform/Reachability.h"
#include "platform/qt/QtReachabilityMonitor.h"

#include <QObject>

class Clock;
class QNetworkInformation;

// Reachability from the system's network information and the route tables.
//
// Where NetworkManager answers (the "networkmanager" backend of
// QNetworkInformation) its judgement counts: reachable means online, and the
// network is its transport medium. Otherwise (the "glib" backend, which misses
// route changes, or no backend) the route tables decide: reachable means a
// default route through an interface other than loopback, and the network is
// the set of those interfaces. The backend's events only prompt a second look.
class QtReachability final : public QObject, public Reachability
{
    Q_OBJECT

public:
    explicit QtReachability(Clock& clock, QObject* parent = nullptr);
    ~QtReachability() override;

    [[nodiscard]] bool isReachable() const override { return m_monitor.state().reachable; }
    void setChangedHandler(ChangeHandler handler) override { m_monitor.setChangedHandler(std::move(handler)); }

    // The backend in use ("networkmanager", "glib"), or empty when none loaded.
    [[nodiscard]] QString backendName() const;

private:
    [[nodiscard]] NetworkState probe() const;

    QNetworkInformation* m_info; // process-wide, owned by Qt; null when no backend loads
    QtReachabilityMonitor m_monitor;
};
