#include "player/PlayerSpeed.h"

#include "controls/Label.h"

PlayerSpeed::PlayerSpeed(Label& butt1label) : m_butt1label(butt1label)
{
    resetSpeed();
}

void PlayerSpeed::resetSpeed()
{
    m_butt1label.setText(QStringLiteral("Speed 1x"));
    m_pitchShiftFactor = 1;
}

// The speed path is not built yet: a press changes nothing.
void PlayerSpeed::shiftSpeed() {}
