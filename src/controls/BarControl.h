#pragma once

#include "controls/Control.h"

// A bar or area the view sizes to `fraction` (0 to 1) of the room it gives it:
// a progress bar's fill, a button's share of its row.
class BarControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(double, fraction, setFraction) = 0;

public:
    using Control::Control;
};
