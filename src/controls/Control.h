#pragma once

#include "controls/Property.h"

#include <QObject>
#include <QString>

// What every control of the window has: where it is, whether it shows and
// whether it takes input. The logic sets these; the views bind to them.
// A width or height below 0 means "as the layout decides" (-1 collapses
// an area that the layout would otherwise size).
class Control : public QObject
{
    Q_OBJECT
    CORVANE_PROPERTY(bool, visible, setVisible) = true;
    CORVANE_PROPERTY(bool, enabled, setEnabled) = true;
    CORVANE_PROPERTY(double, x, setX) = 0;
    CORVANE_PROPERTY(double, y, setY) = 0;
    CORVANE_PROPERTY(double, width, setWidth) = -1;
    CORVANE_PROPERTY(double, height, setHeight) = -1;
    CORVANE_PROPERTY(double, alpha, setAlpha) = 1;

public:
    explicit Control(QObject* parent = nullptr) : QObject(parent) {}
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
};
