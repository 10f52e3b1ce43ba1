#pragma once

#include <QObject>

// The device keys the app reacts to; the desktop view maps its keys onto them.
class HardwareKey
{
    Q_GADGET
public:
    enum Key { Back = 1, Enter, Menu, Search, Next, Other };
    Q_ENUM(Key)
};
