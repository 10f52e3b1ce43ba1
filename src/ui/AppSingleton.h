#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Placeholder until the application object is exposed.
class AppSingleton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppSingleton* create(QQmlEngine*, QJSEngine*);
};
