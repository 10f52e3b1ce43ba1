#include "storage/AppSettings.h"

#include "controls/Announcer.h"
#include "controls/BarControl.h"
#include "controls/SettingsControls.h"
#include "events/EventNames.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "storage/SettingsRow.h"
#include "storage/datamanager.h"

namespace {

const QString dailyMode = QStringLiteral("Daily >");
const QString weeklyMode = QStringLiteral("Weekly >");
const QString ok = QStringLiteral("OK");
const QString enable = QStringLiteral("ENABLE");

const QString speedTitle = QStringLiteral("Enable Speed Control");
// Eleven spaces and three line breaks after the first sentence.
const QString speedText = QStringLiteral(
    "This setting will enable the advanced sound processing engine which will allow you to play podcasts at up to "
    "2x the normal play back speed.           \n\n\n** Note! **\n\nMany factors can affect the quality of your results. "
    "Available memory, connection type and speed, number of processor cores and more all could be the possible "
    "reason should you experience poor results. If this is the case simply disable this setting to restore the "
    "standard sound engine.");

// The speed button takes a third of the player's menu bar.
constexpr double kSpeedButtonShare = 1.0 / 3;

} // namespace

AppSettings::AppSettings(datamanager& db, SettingsControls& controls, DeviceServices& device, AppSettingsHost& host)
    : m_db(db), m_controls(controls), m_device(device), m_host(host)
{
}

void AppSettings::loadSettings()
{
    const SettingsRow row = SettingsRow::of(m_db);
    m_value = row.over(m_value);
    if (row.speedOff())
        m_attention = true;
    showValue();
}

void AppSettings::updateSettings()
{
    const SettingsRow stored = SettingsRow::of(m_db);
    SettingsRow::from(m_value).storeIn(m_db);
    m_host.resetPlayerSoft();
    // The read after the save runs loadSettings: the value and the controls end as stored.
    if (m_db.answeredInside(Events::settingsRead, this, &AppSettings::settingsSaved, [this] { m_db.updateSettings(); }))
        return;
    // The row is as it was: so are the fields, the value and the controls.
    stored.storeIn(m_db);
    loadSettings();
    reportRefusedSave();
}

void AppSettings::settingsSaved()
{
    // Nothing is left to do but unregister, since save() learns the result from answeredInside().
    m_db.removeEventListener(Events::settingsRead, this, &AppSettings::settingsSaved);
}

void AppSettings::reportRefusedSave()
{
    if (m_refusalShown)
        return;
    // Cleared again by the dialog's callback, so that a later refusal is reported anew.
    m_refusalShown = true;
    m_device.vibrate(kFailureVibration);
    m_device.dialogs().showConfirm(QStringLiteral("Setting Not Saved!"),
                                   QStringLiteral("Your change could not be saved, so your settings are as they were "
                                                  "before. Please try again later."),
                                   ok, [this] { m_refusalShown = false; });
}

void AppSettings::updateSettingsUrgent(bool on)
{
    if (!on || !m_attention) {
        m_value.speedControl = on;
        updateSettings();
        return;
    }
    // The switch shows the user's choice while the question is open.
    m_controls.spToggle()->setOn(true);
    m_device.dialogs().showYesNo(speedTitle, speedText, enable, QStringLiteral("CANCEL"), [this](const QString& button) {
        const bool enabled = button == enable;
        m_value.speedControl = enabled;
        // A refused save reads "no" again, which shows the icon again.
        if (enabled)
            m_attention = false;
        updateSettings();
        // The switch the user turned on goes back off, which a screen reader does not see.
        if (!enabled)
            m_host.announcer().announce(QStringLiteral("Speed switch turned back off"));
    });
}

void AppSettings::setAutoDownload(bool on)
{
    m_value.autoDownload = on;
    updateSettings();
}

void AppSettings::setDeletePlayed(bool on)
{
    m_value.deletePlayed = on;
    updateSettings();
}

void AppSettings::showRefreshView()
{
    m_host.refreshview().show();
}

void AppSettings::chooseRefreshRate(RefreshRate rate)
{
    m_value.refreshRate = rate;
    updateSettings();
    m_host.refreshview().hide();
}

void AppSettings::showDownloadHelp()
{
    m_device.dialogs().showConfirm(
        QStringLiteral("Auto Download"),
        QStringLiteral("With this setting enabled the \"Today's Program\" podcast will automatically be downloaded to "
                       "your bookmarks when the application is opened."),
        ok, [] {});
}

void AppSettings::showDeleteHelp()
{
    m_device.dialogs().showConfirm(
        QStringLiteral("Delete Played"),
        QStringLiteral("With this setting enabled if you listen to a podcast from your downloaded podcasts to "
                       "completion (end of file) it will automatically be deleted and removed from your downloaded "
                       "podcasts for you."),
        ok, [] {});
}

void AppSettings::showSpeedHelp()
{
    m_device.dialogs().showConfirm(speedTitle, speedText + QLatin1Char(' '), ok, [] {});
}

void AppSettings::showValue()
{
    // Setting a switch from here is no change by the user: no handler runs.
    m_controls.refreshMode()->setText(m_value.refreshRate == RefreshRate::weekly ? weeklyMode : dailyMode);
    m_controls.adToggle()->setOn(m_value.autoDownload);
    m_controls.dpToggle()->setOn(m_value.deletePlayed);
    m_controls.spToggle()->setOn(m_value.speedControl);
    m_controls.speedhelpurgent()->setVisible(m_attention);
    showSpeedButton(m_value.speedControl);
    m_host.setSimpleplayer(!m_value.speedControl);
}

void AppSettings::showSpeedButton(bool shown)
{
    BarControl& button = m_host.speedlabel();
    button.setVisible(shown);
    button.setFraction(shown ? kSpeedButtonShare : 0);
}
