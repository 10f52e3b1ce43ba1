#pragma once

#include "player/SpeedRating.h"

class Label;

// The playback speed the listener chose on the panel's speed button.
class PlayerSpeed
{
public:
    explicit PlayerSpeed(Label& butt1label);

    [[nodiscard]] double pitchShiftFactor() const { return m_pitchShiftFactor; }
    // Back to 1x, as every new episode and every stop start.
    void resetSpeed();
    // The speed button: the next speed a device of this rating allows
    // (High: 1, 1.5, 2; Medium: 1, 1.5; any other: 1).
    void shiftSpeed(SpeedRating rating);

private:
    Label& m_butt1label;
    double m_pitchShiftFactor = 1;
};
