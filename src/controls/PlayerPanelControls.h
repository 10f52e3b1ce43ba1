#pragma once

#include "controls/Control.h"

// The player panel's own bar of buttons.
class PlayerPanelControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(Control, barMenu);
    CORVANE_CONTROL(Control, speedlabel);

public:
    explicit PlayerPanelControls(QObject* parent = nullptr) : QObject(parent) {}
};
