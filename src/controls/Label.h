#pragma once

#include "controls/Control.h"
#include "controls/ShownText.h"

// A text shown as plain text; fontSize 0 leaves the size to the view.
// `shownText` is what a screen shows of a text that may come from a feed.
class Label : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, text, setText);
    CORVANE_PROPERTY(int, fontSize, setFontSize) = 0;
    Q_PROPERTY(QString shownText READ shownText NOTIFY textChanged)

public:
    using Control::Control;
    [[nodiscard]] QString shownText() const { return ::shownText(m_text); }
};
