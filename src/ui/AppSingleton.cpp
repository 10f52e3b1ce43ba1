#include "AppSingleton.h"

AppSingleton* AppSingleton::create(QQmlEngine*, QJSEngine*)
{
    return new AppSingleton;
}
