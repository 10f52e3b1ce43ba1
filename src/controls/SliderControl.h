#pragma once

#include "controls/Control.h"

// A horizontal slider in seconds. `dragging` is set by the view while the
// user holds the handle, so the logic can keep its own ticks off it.
class SliderControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(double, value, setValue) = 0;
    CORVANE_PROPERTY(double, minimum, setMinimum) = 0;
    CORVANE_PROPERTY(double, maximum, setMaximum) = 0;
    CORVANE_PROPERTY(bool, dragging, setDragging) = false;

public:
    using Control::Control;
};
