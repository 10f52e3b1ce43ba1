#pragma once

#include "catalogue/ScreenMode.h"

#include <ostream>

// A screen mode by its name in a test's messages (GoogleTest would print its bytes).
inline std::ostream& operator<<(std::ostream& out, ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::today:
        return out << "today";
    case ScreenMode::daily:
        return out << "daily";
    case ScreenMode::fireside:
        return out << "fireside";
    case ScreenMode::archive:
        return out << "archive";
    case ScreenMode::bookmark:
        return out << "bookmark";
    }
    return out << "ScreenMode(" << int(mode) << ')';
}
