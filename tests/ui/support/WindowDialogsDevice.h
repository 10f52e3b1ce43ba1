#pragma once

#include "platform/DeviceServices.h"
#include "platform/Platform.h"
#include "platform/doubles/FakeDeviceServices.h"

// The fake device services, whose dialogs a test can send to the window's
// own dialog view instead of the fake's record, to watch what the view does.
class WindowDialogsDevice final : public DeviceServices
{
public:
    explicit WindowDialogsDevice(FakeDeviceServices& fake) : m_fake(fake) {}

    void showDialogsIn(Dialogs& window) { m_dialogs = &window; }

    [[nodiscard]] bool isAvailable() const override { return m_fake.isAvailable(); }
    [[nodiscard]] Dialogs& dialogs() override { return m_dialogs ? *m_dialogs : m_fake.dialogs(); }
    [[nodiscard]] Notifications& notifications() override { return m_fake.notifications(); }
    [[nodiscard]] Reachability& reachability() override { return m_fake.reachability(); }
    [[nodiscard]] DeviceDetails details() const override { return m_fake.details(); }
    void vibrate(double seconds) override { m_fake.vibrate(seconds); }
    void copyToClipboard(const QString& text) override { m_fake.copyToClipboard(text); }
    void setMaximizedHandler(Handler handler) override { m_fake.setMaximizedHandler(std::move(handler)); }
    void setMinimizedHandler(Handler handler) override { m_fake.setMinimizedHandler(std::move(handler)); }

private:
    FakeDeviceServices& m_fake;
    Dialogs* m_dialogs = nullptr;
};

// The same services with another device layer.
inline Platform withDevice(const Platform& p, DeviceServices& device)
{
    return Platform{p.clock,        p.http,       p.downloader,   p.storage, p.screen, p.secureStore,
                    device,         p.mail,       p.browser,      p.audioSources, p.audioOutput,
                    p.stretchers,   p.openDatabase, p.quit,       p.audioProbe};
}
