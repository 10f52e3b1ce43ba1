#pragma once

#include "controls/Property.h"

#include <QObject>
#include <QString>

class NoticeControl;
class TabButton;

// What the window says once, out loud, about an outcome the user may not be
// looking at: a download that ended, a list that failed, the player's new
// state, the tab now current. `count` moves with every announcement, so the
// same words said twice are said twice; the view speaks the last of a burst.
class Announcer : public QObject
{
    Q_OBJECT
    CORVANE_PROPERTY(QString, text, setText);
    CORVANE_PROPERTY(int, count, setCount) = 0;

public:
    using QObject::QObject;
    void announce(const QString& words);
    // A notice is said, heading and reason, each time it brings news.
    void follow(NoticeControl* notice);
    // A tab is said by its name each time it becomes the marked one.
    void follow(TabButton* tab);
};
