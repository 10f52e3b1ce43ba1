#pragma once

#include "controls/Property.h"

#include <QObject>
#include <QString>

// What every control of the window has: whether it shows and whether it
// takes input. The logic sets these; the views bind to them. Where a control
// is and how big it is, the layout decides.
class Control : public QObject
{
    Q_OBJECT
    CORVANE_PROPERTY(bool, visible, setVisible) = true;
    CORVANE_PROPERTY(bool, enabled, setEnabled) = true;

public:
    explicit Control(QObject* parent = nullptr) : QObject(parent) {}
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
};
