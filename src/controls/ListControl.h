#pragma once

#include "controls/Control.h"

#include <QVariantList>

// A list of records, one row component per record; selectedIndex -1 is none.
class ListControl : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QVariantList, rows, setRows);
    CORVANE_PROPERTY(int, selectedIndex, setSelectedIndex) = -1;

public:
    using Control::Control;
};
