/*
 * Keeps the settings controls, the database's setting fields and the player's sound path in step.
 * A change runs from a control into save(), which copies the controls to the fields and has the
 * database write them; if the write is refused, the old fields are put back and loadSettings shows
 * them again. The speed switch comes in through updateSettingsUrgent, which may ask the user
 * before anything is saved. The controls are thus the source while saving and the target while
 * loading.
 */
#include "storage/AppSettings.h"

#include "controls/BarControl.h"
#include "controls/SettingsControls.h"
#include "events/EventNames.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "storage/datamanager.h"

namespace {

const QString yes = QStringLiteral("yes");
const QString no = QStringLiteral("no");
const QString daily = QStringLiteral("daily");
const QString weekly = QStringLiteral("weekly");
// These two texts also carry the state: save() finds the refresh rate by comparing the control's
// text with weeklyMode, so whatever sets that text must use these constants.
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

QString yesNo(bool on)
{
    return on ? yes : no;
}

} // namespace

AppSettings::AppSettings(datamanager& db, SettingsControls& controls, DeviceServices& device, AppSettingsHost& host)
    : m_db(db), m_controls(controls), m_device(device), m_host(host)
{
}

// A field that holds neither of its two known values leaves its control as it was.
void AppSettings::loadSettings()
{
    // Setting a switch from here is no change by the user: no handler runs.
    if (m_db.refreshrate == weekly)
        m_controls.refreshMode()->setText(weeklyMode);
    else if (m_db.refreshrate == daily)
        m_controls.refreshMode()->setText(dailyMode);
    if (m_db.autodownload == yes || m_db.autodownload == no)
        m_controls.adToggle()->setOn(m_db.autodownload == yes);
    if (m_db.deleteplayed == yes || m_db.deleteplayed == no)
        m_controls.dpToggle()->setOn(m_db.deleteplayed == yes);
    if (m_db.enablespeed == yes) {
        m_host.setSimpleplayer(false);
        m_controls.spToggle()->setOn(true);
        showSpeedButton(true);
    } else if (m_db.enablespeed == no) {
        m_host.setSimpleplayer(true);
        // While this icon is visible, updateSettingsUrgent asks before it saves a change of the
        // speed switch.
        m_controls.speedhelpurgent()->show();
        showSpeedButton(false);
        m_controls.spToggle()->setOn(false);
    }
}

bool AppSettings::save()
{
    // Copied before the fields are overwritten, because updateSettings() writes from those same
    // fields and a refusal needs the old values back.
    const Stored before{m_db.refreshrate, m_db.autodownload, m_db.deleteplayed, m_db.enablespeed};
    // Any text other than weeklyMode is stored as daily.
    m_db.refreshrate = m_controls.refreshMode()->text() == weeklyMode ? weekly : daily;
    m_db.autodownload = yesNo(m_controls.adToggle()->on());
    m_db.deleteplayed = yesNo(m_controls.dpToggle()->on());
    const bool speed = m_controls.spToggle()->on();
    m_db.enablespeed = yesNo(speed);
    showSpeedButton(speed);
    // Switching off leaves the plain path to the read after the save.
    if (speed)
        m_host.setSimpleplayer(false);
    m_host.resetPlayerSoft();
    // The database dispatches settingsRead after a successful write and re-read, so the event
    // arriving during the call is the proof that the row was stored.
    if (m_db.answeredInside(Events::settingsRead, this, &AppSettings::settingsSaved, [this] { m_db.updateSettings(); }))
        return true;
    // The row is as it was: so are the fields and the controls.
    m_db.refreshrate = before.refreshrate;
    m_db.autodownload = before.autodownload;
    m_db.deleteplayed = before.deleteplayed;
    m_db.enablespeed = before.enablespeed;
    // Besides the controls, this puts back the speed button and the sound path, which were already
    // switched above.
    loadSettings();
    reportRefusedSave();
    return false;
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

void AppSettings::updateSettingsUrgent()
{
    // With the icon hidden there is no question to ask, and the switch is saved as it stands.
    if (!m_controls.speedhelpurgent()->visible()) {
        updateSettings();
        return;
    }
    m_device.dialogs().showYesNo(speedTitle, speedText, enable, QStringLiteral("CANCEL"), [this](const QString& button) {
        if (button == enable) {
            // The switch is on, so "yes" is saved; a refused save shows the icon again.
            if (save())
                m_controls.speedhelpurgent()->hide();
        } else {
            // Switched back before saving, since save() reads the control and would otherwise
            // store the "yes" the user has just declined.
            m_controls.spToggle()->setOn(false);
            updateSettings();
        }
    });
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

void AppSettings::showRefreshView()
{
    m_host.refreshview().show();
}

// The bool parameter hides the string constant of the same name, so the test below is on the
// caller's choice.
void AppSettings::chooseRefreshRate(bool weekly)
{
    // The choice travels through the control's text, where save() picks it up; if the save is
    // refused, loadSettings restores the former text.
    m_controls.refreshMode()->setText(weekly ? weeklyMode : dailyMode);
    updateSettings();
    m_host.refreshview().hide();
}

// The button's share of the bar is given up when it is hidden and claimed again when it is shown.
void AppSettings::showSpeedButton(bool shown)
{
    BarControl& button = m_host.speedlabel();
    button.setVisible(shown);
    if (shown) {
        button.setFraction(kSpeedButtonShare);
    } else {
        button.setFraction(0);
        button.setWidth(-1);
    }
}
