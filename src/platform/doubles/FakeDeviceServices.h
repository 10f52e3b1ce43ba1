/*
 * Bundles the doubles for dialogs, notifications and reachability behind the one interface that
 * app code uses. What the app sends, such as vibrations and clipboard text, is kept for the test
 * to inspect; what the app asks for is preset by the test. The doubles are members, so references
 * to them last only as long as this object.
 */
#pragma once

#include "platform/DeviceServices.h"
#include "platform/doubles/FakeDialogs.h"
#include "platform/doubles/FakeNotifications.h"
#include "platform/doubles/FakeReachability.h"

#include <vector>

// The device-services layer for tests: the doubles of each service, details
// the test sets, a record of vibrations, and the app's state changes on command.
class FakeDeviceServices final : public DeviceServices
{
public:
    [[nodiscard]] bool isAvailable() const override { return m_available; }
    // The narrower return type lets a test script the fake directly, while code holding the base
    // class reaches the same object.
    [[nodiscard]] FakeDialogs& dialogs() override { return m_dialogs; }
    [[nodiscard]] FakeNotifications& notifications() override { return m_notifications; }
    [[nodiscard]] FakeReachability& reachability() override { return m_reachability; }
    [[nodiscard]] DeviceDetails details() const override { return m_details; }
    void vibrate(double seconds) override { m_vibrations.push_back(seconds); }
    // Only the latest text is kept, unlike vibrations, which add up.
    void copyToClipboard(const QString& text) override { m_clipboard = text; }
    void setMaximizedHandler(Handler handler) override { m_onMaximized = std::move(handler); }
    void setMinimizedHandler(Handler handler) override { m_onMinimized = std::move(handler); }

    [[nodiscard]] const QString& clipboard() const { return m_clipboard; }
    // Changes only what isAvailable() reports; the services here keep working.
    void setAvailable(bool available) { m_available = available; }
    void setDetails(const DeviceDetails& details) { m_details = details; }
    [[nodiscard]] const std::vector<double>& vibrations() const { return m_vibrations; }

    void maximize();
    void minimize();

private:
    bool m_available = true;
    FakeDialogs m_dialogs;
    FakeNotifications m_notifications;
    FakeReachability m_reachability;
    // The cast comes first because 4096 * 1024 * 1024 is 2^32, which overflows a 32-bit int.
    DeviceDetails m_details{QStringLiteral("Test OS 1.0"), QStringLiteral("Test Maker"), QStringLiteral("Test Model"),
                            QStringLiteral("test-device"), qint64(4096) * 1024 * 1024, 2016};
    std::vector<double> m_vibrations;
    QString m_clipboard;
    Handler m_onMaximized;
    Handler m_onMinimized;
};
