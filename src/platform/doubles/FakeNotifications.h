#pragma once

#include "platform/Notifications.h"

#include <QStringList>

#include <map>

// Notifications for tests: records the calls and keeps the schedules with the
// same replace-by-id rule as the real ones; cancels never touch a schedule.
// The test raises the "received" and "opened" events.
class FakeNotifications final : public Notifications
{
public:
    [[nodiscard]] bool isRegistered() const override { return m_registered; }
    void requestRegistration() override;
    void cancelAll() override;
    void cancel(int id) override;
    void scheduleRepeating(const LocalNotification& notification) override;
    void setReceivedHandler(Handler handler) override { m_onReceived = std::move(handler); }
    void setOpenedHandler(Handler handler) override { m_onOpened = std::move(handler); }

    void setRegistered(bool registered) { m_registered = registered; }
    // The calls in order: "requestRegistration", "cancelAll", "cancel 100", "schedule 100".
    [[nodiscard]] const QStringList& calls() const { return m_calls; }
    // The schedules by id.
    [[nodiscard]] const std::map<int, LocalNotification>& scheduled() const { return m_scheduled; }

    void receive(int id);
    void open(int id);

private:
    bool m_registered = false;
    QStringList m_calls;
    std::map<int, LocalNotification> m_scheduled;
    Handler m_onReceived;
    Handler m_onOpened;
};
