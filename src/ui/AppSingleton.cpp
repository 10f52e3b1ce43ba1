/*
 * Gives QML two objects built elsewhere, so setInstance() must run before QML first asks for
 * either singleton.
 */
#include "AppSingleton.h"

#include <QJSEngine>
#include <QQmlEngine>

void AppSingleton::setInstance(CORVANE_Radio_a* app)
{
    s_instance = app;
}

CORVANE_Radio_a* AppSingleton::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT(s_instance);
    // Otherwise the QML engine could take ownership and delete the object.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

void DialogSingleton::setInstance(DialogHost* host)
{
    s_instance = host;
}

DialogHost* DialogSingleton::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT(s_instance);
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}
