#pragma once

#include <QSize>

// The screen the app is shown on: its horizontal and vertical resolution in
// pixels. On a desktop that is the app's own window, in device-independent
// pixels, since the app lives in a phone-proportioned window.
class Screen
{
public:
    virtual ~Screen() = default;
    // Empty when no screen is known.
    [[nodiscard]] virtual QSize resolution() const = 0;
};
