/*
 * Copies the stored settings from the database object to the switches, the player and the speed
 * label, leaving a control as it was when its stored text is not one of the expected words.
 */
#include "app/CORVANE_Radio_a.h"

#include "storage/datamanager.h"

void CORVANE_Radio_a::loadSettings()
{
    // Setting a switch from here is no change by the user: no handler runs.
    const datamanager& db = *m_datamanager;
    if (db.refreshrate == QStringLiteral("weekly"))
        m_settings->refreshMode()->setText(QStringLiteral("Weekly >"));
    else if (db.refreshrate == QStringLiteral("daily"))
        m_settings->refreshMode()->setText(QStringLiteral("Daily >"));
    // Without this test an unknown value would compare unequal to "yes" and turn the switch off.
    if (db.autodownload == QStringLiteral("yes") || db.autodownload == QStringLiteral("no"))
        m_settings->adToggle()->setOn(db.autodownload == QStringLiteral("yes"));
    if (db.deleteplayed == QStringLiteral("yes") || db.deleteplayed == QStringLiteral("no"))
        m_settings->dpToggle()->setOn(db.deleteplayed == QStringLiteral("yes"));
    // Speed control is the inverse of the simple player: "yes" gives setSimpleplayer(false) and a
    // visible speed label.
    if (db.enablespeed == QStringLiteral("yes")) {
        m_player->setSimpleplayer(false);
        m_settings->spToggle()->setOn(true);
        m_playerPanel->speedlabel()->show();
    } else if (db.enablespeed == QStringLiteral("no")) {
        m_player->setSimpleplayer(true);
        m_settings->speedhelpurgent()->show();
        m_playerPanel->speedlabel()->hide();
        m_settings->spToggle()->setOn(false);
    }
}
