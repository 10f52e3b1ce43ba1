#pragma once

// How often the episode list refreshes.
enum class RefreshRate { daily, weekly };

// The user's four settings. Until the first read of the settings row they are
// as the panel's layout shows them: every switch off.
struct SettingsValue
{
    bool autoDownload = false;
    bool deletePlayed = false;
    bool speedControl = false;
    RefreshRate refreshRate = RefreshRate::daily;

    bool operator==(const SettingsValue&) const = default;
};
