#pragma once

#include "controls/BarControl.h"
#include "controls/Button.h"
#include "controls/ImageControl.h"
#include "controls/ListControl.h"
#include "controls/NoticeControl.h"

// The player panel around the sound player: the episode's texts and icon,
// the total time (the elapsed time is the player's own), the position bar, the row of panel buttons, the chapter and sleep views and
// the download area of a streamed episode.
class PlayerPanelControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(ImageControl, imageDisplay1);
    CORVANE_CONTROL(Label, tit);
    CORVANE_CONTROL(Label, desc);
    CORVANE_CONTROL(Label, sub);
    // What plays: the episode's title with its programme, and the title of the chapter that plays (empty without one).
    CORVANE_CONTROL(Label, nowPlaying);
    CORVANE_CONTROL(Label, chapterTitle);
    CORVANE_CONTROL(Label, tote);
    // The position bar; what it shows is the player's position.
    CORVANE_CONTROL(Control, slide);
    CORVANE_CONTROL(Control, barMenu);
    // The speed button; its fraction is its share of the menu bar.
    CORVANE_CONTROL(BarControl, speedlabel);
    CORVANE_CONTROL(Button, butt1);
    CORVANE_CONTROL(Label, butt1label);
    CORVANE_CONTROL(Button, butt2);
    CORVANE_CONTROL(Control, chapterview);
    CORVANE_CONTROL(ListControl, mdGrid2);
    CORVANE_CONTROL(Control, sleepview);
    // The sleep view's options; the selected row is the option in force.
    CORVANE_CONTROL(ListControl, sleepOptions);
    // The sleep button's caption: the option in force.
    CORVANE_CONTROL(Label, sleeplabel);
    // The remaining time of a running countdown.
    CORVANE_CONTROL(Label, sleepcount);
    CORVANE_CONTROL(Control, downloadarea);
    CORVANE_CONTROL(Button, downbut);
    CORVANE_CONTROL(Label, dlabel);
    CORVANE_CONTROL(BarControl, downloadbar);
    // A stream that stopped arriving while it loads, with its way out (close or retry).
    CORVANE_CONTROL(NoticeControl, stallNotice);
    // The sound goes nowhere: no output device, or it would not open.
    CORVANE_CONTROL(NoticeControl, soundNotice);
    // Where an episode opened again resumed, shown for a few seconds beside its start-over button.
    CORVANE_CONTROL(Label, resumeNotice);

public:
    explicit PlayerPanelControls(QObject* parent = nullptr) : QObject(parent)
    {
        m_dlabel->setText(QStringLiteral("DOWNLOAD"));
        for (Control* c : {static_cast<Control*>(m_chapterview), m_sleepview})
            c->hide();
    }
};
