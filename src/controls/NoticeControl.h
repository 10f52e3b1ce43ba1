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
        const bool news = !visible() || heading != m_heading;
        setHeading(heading);
        setText(text);
        show();
        if (news)
            Q_EMIT told();
    }
    // A tell that brings news: the notice appears, or its heading changes.
    // A notice told again by a poll while it shows says nothing new.
    Q_SIGNAL void told();
};
