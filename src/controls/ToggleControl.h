#pragma once

#include "controls/Control.h"

// An on/off switch.
class ToggleControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(bool, on, setOn) = false;

public:
    using Control::Control;
};
