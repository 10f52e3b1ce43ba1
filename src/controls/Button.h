#pragma once

#include "controls/Label.h"

// A button: a caption plus the control's state. Presses go from the view
// straight to the operation of the logic that the button triggers.
class Button : public Label
{
    Q_OBJECT
public:
    using Label::Label;
};
