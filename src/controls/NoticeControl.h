#pragma once

#include "controls/Label.h"

// A notice on a screen that says what went wrong: a heading over the label's
// text. Hidden until something fails; the view puts the way out beside it.
class NoticeControl : public Label
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, heading, setHeading);

public:
    explicit NoticeControl(QObject* parent = nullptr) : Label(parent) { hide(); }
    void tell(const QString& heading, const QString& text)
    {
        setHeading(heading);
        setText(text);
        show();
        Q_EMIT told();
    }
    // Each tell, also one that repeats what shows.
    Q_SIGNAL void told();
};
