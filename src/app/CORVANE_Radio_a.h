#pragma once

#include "app/Config.h"
#include "controls/ShellControls.h"

#include <QObject>

#include <memory>

struct Platform;
class Timer;

// The application object: the window's logic and its view model. Its
// operations are defined in the folder of the subsystem they belong to.
class CORVANE_Radio_a : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ShellControls* shell READ shell CONSTANT)

public:
    CORVANE_Radio_a(Platform& platform, Config config, QObject* parent = nullptr);
    ~CORVANE_Radio_a() override;

    [[nodiscard]] ShellControls* shell() const { return m_shell; }
    [[nodiscard]] const Config& config() const { return m_config; }

    // Navigation (app/navigation.cpp).
    Q_INVOKABLE void shiftSettings();
    Q_INVOKABLE void clearPanels();

private:
    Platform& m_platform;
    Config m_config;
    ShellControls* m_shell = new ShellControls(this);
    std::unique_ptr<Timer> m_splashTimer;
};
