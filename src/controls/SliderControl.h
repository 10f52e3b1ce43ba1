/*
 * Holds a position and its bounds as separate notifying values; setting one never clamps another.
 */
#pragma once

#include "controls/Control.h"

// A horizontal slider in seconds.
class SliderControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(double, value, setValue) = 0;
    CORVANE_PROPERTY(double, minimum, setMinimum) = 0;
    CORVANE_PROPERTY(double, maximum, setMaximum) = 0;

public:
    using Control::Control;
};
