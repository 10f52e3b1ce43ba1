#pragma once

#include "app/Config.h"

#include <QStringList>

#include <optional>
#include <variant>

// What the app was started with: the settings of the build after the file,
// the environment and the options have had their say, and the options of
// headless runs.
struct LaunchOptions
{
    Config config;
    QString storageDir;     // empty: the platform's private location
    QString screenshotFile; // empty: none
    int screenshotAfterMs = 5000;
    int quitAfterMs = -1;   // below 0: run until closed
};

struct LaunchError
{
    QString message;
};

// What --help or --version asks the app to print instead of starting.
struct LaunchInfo
{
    QString text;
};

// The settings file read when no other is named: corvane-radio/corvane-radio.ini
// in $XDG_CONFIG_HOME, or in ~/.config.
[[nodiscard]] QString userConfigFile();

// arguments includes the program name, as QCoreApplication::arguments() gives it.
[[nodiscard]] std::variant<LaunchOptions, LaunchError, LaunchInfo> parseLaunchOptions(const QStringList& arguments);
