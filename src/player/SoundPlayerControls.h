#pragma once

#include "controls/BarControl.h"
#include "controls/Button.h"
#include "controls/Control.h"
#include "controls/Label.h"
#include "controls/SliderControl.h"

// The sound player's own controls: the status line, the loading bar, the
// seek slider, the three play buttons and the skip and chapter buttons.
class SoundPlayerControls : public QObject
{
    Q_OBJECT
    CORVANE_CONTROL(Label, stat);
    CORVANE_CONTROL(Control, outerbar);
    CORVANE_CONTROL(BarControl, bar);
    CORVANE_CONTROL(SliderControl, slide);
    CORVANE_CONTROL(Control, playerline);
    CORVANE_CONTROL(Button, playBtn);
    CORVANE_CONTROL(Button, pauseBtn);
    CORVANE_CONTROL(Button, resumeBtn);
    CORVANE_CONTROL(Button, skipbackbut);
    CORVANE_CONTROL(Button, skipaheadbut);
    CORVANE_CONTROL(Button, chapterbackbut);
    CORVANE_CONTROL(Button, chapteraheadbut);

public:
    using QObject::QObject;

    // The skip and chapter buttons, which show only once the whole source has loaded.
    [[nodiscard]] QList<Control*> jumpButtons() const { return {m_chapteraheadbut, m_chapterbackbut, m_skipaheadbut, m_skipbackbut}; }
    // Exactly one of the three play buttons shows.
    void showOnly(Button* playButton);
};
