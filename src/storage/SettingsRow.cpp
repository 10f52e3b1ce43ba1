/*
 * Translates the settings between the database object's texts and the typed SettingsValue. of()
 * and storeIn() copy the four texts unchanged in either direction, while from() and over() do the
 * translating.
 */
#include "storage/SettingsRow.h"

#include "storage/datamanager.h"

namespace {

const QString yes = QStringLiteral("yes");
const QString no = QStringLiteral("no");
const QString daily = QStringLiteral("daily");
const QString weekly = QStringLiteral("weekly");

QString yesNo(bool on)
{
    return on ? yes : no;
}

// The comparison is exact, case included: "Yes" or an empty text leaves flag untouched.
void readFlag(const QString& text, bool& flag)
{
    if (text == yes || text == no)
        flag = text == yes;
}

} // namespace

SettingsRow SettingsRow::of(const datamanager& db)
{
    // Filled by position: all four are QStrings, so a swapped pair would still compile.
    return {db.refreshrate, db.autodownload, db.deleteplayed, db.enablespeed};
}

SettingsRow SettingsRow::from(const SettingsValue& value)
{
    return {value.refreshRate == RefreshRate::weekly ? weekly : daily, yesNo(value.autoDownload),
            yesNo(value.deletePlayed), yesNo(value.speedControl)};
}

void SettingsRow::storeIn(datamanager& db) const
{
    db.refreshrate = refreshrate;
    db.autodownload = autodownload;
    db.deleteplayed = deleteplayed;
    db.enablespeed = enablespeed;
}

SettingsValue SettingsRow::over(SettingsValue value) const
{
    if (refreshrate == weekly)
        value.refreshRate = RefreshRate::weekly;
    else if (refreshrate == daily)
        value.refreshRate = RefreshRate::daily;
    readFlag(autodownload, value.autoDownload);
    readFlag(deleteplayed, value.deletePlayed);
    readFlag(enablespeed, value.speedControl);
    return value;
}

bool SettingsRow::speedOff() const
{
    // An empty or unknown text counts as not off.
    return enablespeed == no;
}
