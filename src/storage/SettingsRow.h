#pragma once

#include "storage/SettingsValue.h"

#include <QString>

class datamanager;

// The settings row's texts as the database object holds them: the one place
// where the settings are "yes"/"no" and "daily"/"weekly".
struct SettingsRow
{
    QString refreshrate;
    QString autodownload;
    QString deleteplayed;
    QString enablespeed;

    [[nodiscard]] static SettingsRow of(const datamanager& db);
    [[nodiscard]] static SettingsRow from(const SettingsValue& value);
    void storeIn(datamanager& db) const;
    // The row read over `value`: a text other than the two known leaves its setting as it was.
    [[nodiscard]] SettingsValue over(SettingsValue value) const;
    [[nodiscard]] bool speedOff() const;
};
