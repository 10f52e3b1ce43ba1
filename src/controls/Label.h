#pragma once

#include "controls/Control.h"
#include "controls/Paragraphs.h"

// A text shown as plain text; fontSize 0 leaves the size to the view.
// `paragraphs` is the same text for a styled view, with only its paragraph
// and line breaks taking effect.
class Label : public Control
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, text, setText);
    CORVANE_PROPERTY(int, fontSize, setFontSize) = 0;
    Q_PROPERTY(QString paragraphs READ paragraphs NOTIFY textChanged)

public:
    using Control::Control;
    [[nodiscard]] QString paragraphs() const { return ::paragraphs(m_text); }
};
