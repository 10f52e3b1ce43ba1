/*
 * Shows the given play button and hides the other two; a null pointer hides all three.
 */
#include "player/SoundPlayerControls.h"

void SoundPlayerControls::showOnly(Button* playButton)
{
    for (Button* button : {m_playBtn, m_pauseBtn, m_resumeBtn})
        button->setVisible(button == playButton);
}
