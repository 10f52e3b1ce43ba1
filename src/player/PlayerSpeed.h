#pragma once

class Label;

// The playback speed the listener chose on the panel's speed button.
class PlayerSpeed
{
public:
    explicit PlayerSpeed(Label& butt1label);

    [[nodiscard]] double pitchShiftFactor() const { return m_pitchShiftFactor; }
    // Back to 1x, as every new episode and every stop start.
    void resetSpeed();
    // The speed button: the next speed the device allows.
    void shiftSpeed();

private:
    Label& m_butt1label;
    double m_pitchShiftFactor = 1;
};
