#pragma once

#include "app/CORVANE_Radio_a.h"
#include "controls/Button.h"
#include "controls/ImageControl.h"
#include "controls/ListControl.h"
#include "controls/SliderControl.h"
#include "controls/ToggleControl.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// Hands the application object that the composition root built to QML as
// the singleton App, keeping C++ ownership. The logic stays free of QtQml.
struct AppSingleton
{
    Q_GADGET
    QML_FOREIGN(CORVANE_Radio_a)
    QML_SINGLETON
    QML_NAMED_ELEMENT(App)

public:
    static void setInstance(CORVANE_Radio_a* app);
    static CORVANE_Radio_a* create(QQmlEngine* qml, QJSEngine* js);

private:
    static inline CORVANE_Radio_a* s_instance = nullptr;
};

// The control types: views declare typed properties of them, only the logic makes them.
#define CORVANE_QML_CONTROL(Type)                       \
    struct Type##Foreign                                  \
    {                                                     \
        Q_GADGET                                          \
        QML_FOREIGN(Type)                                 \
        QML_NAMED_ELEMENT(Type)                           \
        QML_UNCREATABLE("Controls come from App.")        \
    }

CORVANE_QML_CONTROL(Control);
CORVANE_QML_CONTROL(Label);
CORVANE_QML_CONTROL(Button);
CORVANE_QML_CONTROL(ImageControl);
CORVANE_QML_CONTROL(SliderControl);
CORVANE_QML_CONTROL(ToggleControl);
CORVANE_QML_CONTROL(ListControl);
CORVANE_QML_CONTROL(TabButton);
CORVANE_QML_CONTROL(ShellControls);

#undef CORVANE_QML_CONTROL
