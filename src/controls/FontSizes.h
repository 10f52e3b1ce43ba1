#pragma once

#include "controls/Property.h"

#include <QObject>

#include <cmath>

// A font size for a screen this many pixels high: the height divided by the
// size's own divisor, rounded up.
[[nodiscard]] inline int fontSize(double screenHeight, int divisor)
{
    return int(std::ceil(screenHeight / divisor));
}

// The font sizes in pixels that start-up derives from the screen height; the
// layout binds its text sizes to them. 0 until sized.
class FontSizes : public QObject
{
    Q_OBJECT
    CORVANE_PROPERTY(int, titlefont, setTitlefont) = 0;
    CORVANE_PROPERTY(int, userbodyfont, setUserbodyfont) = 0;
    CORVANE_PROPERTY(int, subfont, setSubfont) = 0;
    CORVANE_PROPERTY(int, CorvaneTitleFont, setCorvaneTitleFont) = 0;
    CORVANE_PROPERTY(int, TodayTitleFont, setTodayTitleFont) = 0;
    CORVANE_PROPERTY(int, BoxTitleFont, setBoxTitleFont) = 0;
    CORVANE_PROPERTY(int, PromptFont, setPromptFont) = 0;
    CORVANE_PROPERTY(int, BodyFont, setBodyFont) = 0;
    CORVANE_PROPERTY(int, BoxInfoFont, setBoxInfoFont) = 0;
    CORVANE_PROPERTY(int, DownloadFont, setDownloadFont) = 0;

public:
    using QObject::QObject;
};
