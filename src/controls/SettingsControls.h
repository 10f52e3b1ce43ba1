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
    CORVANE_CONTROL(Control, speedhelpurgent);
    CORVANE_CONTROL(Label, refreshMode);

public:
    explicit SettingsControls(QObject* parent = nullptr) : QObject(parent) {}
};
