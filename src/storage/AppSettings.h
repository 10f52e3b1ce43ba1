#pragma once

#include <QString>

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
};

// The four stored settings on the settings panel's controls: every change by
// the user is saved at once, and the controls end showing what is stored.
class AppSettings
{
public:
    AppSettings(datamanager& db, SettingsControls& controls, DeviceServices& device, AppSettingsHost& host);

    // Shows the settings as the database last read them.
    void loadSettings();
    void updateSettings() { static_cast<void>(save()); }
    // The speed switch: switching it on while "no" is stored asks first.
    void updateSettingsUrgent();
    void showDownloadHelp();
    void showDeleteHelp();
    void showSpeedHelp();
    // The refresh-rate control and the refresh view's two choices.
    void showRefreshView();
    void chooseRefreshRate(bool weekly);

private:
    struct Stored
    {
        QString refreshrate;
        QString autodownload;
        QString deleteplayed;
        QString enablespeed;
    };

    // false when the database refused the row: the controls are back on the stored values.
    [[nodiscard]] bool save();
    void settingsSaved();
    void showSpeedButton(bool shown);
    void reportRefusedSave();

    datamanager& m_db;
    SettingsControls& m_controls;
    DeviceServices& m_device;
    AppSettingsHost& m_host;
    // The notice of a refused save is on screen: a second refusal adds no second one.
    bool m_refusalShown = false;
};
