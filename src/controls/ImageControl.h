#pragma once

#include "controls/Control.h"

// A picture from an address or from the app's own resources ("qrc:/...").
class ImageControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, source, setSource);

public:
    using Control::Control;
};
