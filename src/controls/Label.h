#pragma once

#include "controls/Control.h"

// A text shown as plain text; fontSize 0 leaves the size to the view.
class Label : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, text, setText);
    CORVANE_PROPERTY(int, fontSize, setFontSize) = 0;

public:
    using Control::Control;
};
