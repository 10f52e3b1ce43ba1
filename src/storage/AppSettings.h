#pragma once

#include "storage/SettingsValue.h"

class Announcer;
class BarControl;
class Control;
class DeviceServices;
class SettingsControls;
class datamanager;

// What the settings use of the application.
class AppSettingsHost
{
public:
    virtual ~AppSettingsHost() = default;
    [[nodiscard]] virtual Control& refreshview() = 0;
    // The speed button's share of the player's menu bar.
    [[nodiscard]] virtual BarControl& speedlabel() = 0;
    // true forces the player's plain sound path.
    virtual void setSimpleplayer(bool simple) = 0;
    // Closes the player panel and resets its controls.
    virtual void resetPlayerSoft() = 0;
    // What the window says of an outcome.
    [[nodiscard]] virtual Announcer& announcer() = 0;
};

// The user's four settings: the typed value is the truth, the settings
// panel's controls and the player's sound path follow it, and the settings
// row of the database stores it. Every change by the user is saved at once,
// and after the save the value is as stored.
class AppSettings
{
public:
    AppSettings(datamanager& db, SettingsControls& controls, DeviceServices& device, AppSettingsHost& host);

    [[nodiscard]] const SettingsValue& value() const { return m_value; }

    // "settingsRead": the value as the database last read it.
    void loadSettings();
    // Saves the value; when the database refuses, the value is put back as stored.
    void updateSettings();
    // The speed switch: switching it on while "no" is stored asks first.
    void updateSettingsUrgent(bool on);

    // The user's changes on the panel.
    void setAutoDownload(bool on);
    void setDeletePlayed(bool on);
    void showRefreshView();
    // A choice of the refresh view.
    void chooseRefreshRate(RefreshRate rate);
    void showDownloadHelp();
    void showDeleteHelp();
    void showSpeedHelp();

private:
    // The controls and the player's sound path as the value says.
    void showValue();
    void showSpeedButton(bool shown);
    void settingsSaved();
    void reportRefusedSave();

    datamanager& m_db;
    SettingsControls& m_controls;
    DeviceServices& m_device;
    AppSettingsHost& m_host;
    SettingsValue m_value;
    // The attention icon beside the speed switch: every read of "no" shows it,
    // the user's ENABLE removes it. While it shows, switching speed on asks first.
    bool m_attention = false;
    // The notice of a refused save is on screen: a second refusal adds no second one.
    bool m_refusalShown = false;
};
