#pragma once

#include "controls/BarControl.h"
#include "controls/Button.h"
#include "controls/NoticeControl.h"
#include "player/Heard.h"

// The today screen: today's title and description, what was heard of it, the
// play button with its highlight, and the today download control.
class TodayControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(Label, playlabel3);
    CORVANE_CONTROL(Label, todayDescription);
    // What was heard of today's episode, as shown and as a screen reader says it.
    CORVANE_CONTROL(Label, todayHeard);
    CORVANE_CONTROL(Label, todayHeardSpoken);
    CORVANE_CONTROL(Button, playTodayButton);
    CORVANE_CONTROL(Control, buttonback);
    CORVANE_CONTROL(Button, tdownbut);
    CORVANE_CONTROL(Label, tdlabel);
    CORVANE_CONTROL(Control, tdownloadbar);
    CORVANE_CONTROL(BarControl, todaydownloadbar);
    // Today's feed could not be had and there is nothing to show instead; the view offers a retry.
    CORVANE_CONTROL(NoticeControl, todayNotice);

public:
    explicit TodayControls(QObject* parent = nullptr) : QObject(parent)
    {
        // Until today's feed has been handled there is nothing to play or download.
        for (Control* c : {static_cast<Control*>(m_playTodayButton), m_buttonback, static_cast<Control*>(m_tdownbut),
                           m_tdownloadbar, static_cast<Control*>(m_todaydownloadbar)})
            c->hide();
    }

    void setHeard(const Heard& heard)
    {
        m_todayHeard->setText(heardText(heard));
        m_todayHeardSpoken->setText(heardSpoken(heard));
    }
    // The today download control: "DOWNLOAD" offers the button and its bar;
    // "DOWNLOADING" and "DOWNLOADED" show the word alone.
    void setTodayControl(const QString& state)
    {
        m_tdlabel->setText(state);
        const bool offer = state == QStringLiteral("DOWNLOAD");
        m_tdownbut->setVisible(offer);
        m_tdownloadbar->setVisible(offer);
    }
    // By whether today's episode is on the device.
    void setTodayControlByFile(bool downloaded)
    {
        setTodayControl(downloaded ? QStringLiteral("DOWNLOADED") : QStringLiteral("DOWNLOAD"));
    }
};
