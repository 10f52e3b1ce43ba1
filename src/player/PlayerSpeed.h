#pragma once

#include <QString>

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
    // ("high": 1, 1.5, 2; "medium": 1, 1.5; any other: 1).
    void shiftSpeed(const QString& speedRating);

private:
    Label& m_butt1label;
    double m_pitchShiftFactor = 1;
};
