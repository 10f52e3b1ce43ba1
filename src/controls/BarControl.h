#pragma once

#include "controls/Control.h"

// A progress bar: the view fills `fraction` (0 to 1) of the room it gives the bar.
class BarControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(double, fraction, setFraction) = 0;

public:
    using Control::Control;
};
