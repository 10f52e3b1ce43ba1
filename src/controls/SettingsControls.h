#pragma once

#include "controls/Label.h"
#include "controls/ToggleControl.h"

// The settings panel's switches and rows.
class SettingsControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(ToggleControl, adToggle);
    CORVANE_CONTROL(ToggleControl, dpToggle);
    CORVANE_CONTROL(ToggleControl, spToggle);
    CORVANE_CONTROL(Control, settinggroup3);
    // The attention icon beside the speed switch, shown while "no" is stored.
    CORVANE_CONTROL(Control, speedhelpurgent);
    CORVANE_CONTROL(Label, refreshMode);

public:
    // The attention icon waits for the first read: with "yes" stored it never shows.
    explicit SettingsControls(QObject* parent = nullptr) : QObject(parent) { m_speedhelpurgent->hide(); }
};
