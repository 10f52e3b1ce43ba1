/*
 * Steps the playback factor through a table of transitions chosen by device rating, and changes
 * the button's caption along with it. The factor is only kept here; the player screen reads it and
 * hands it to the sound player.
 */
#include "player/PlayerSpeed.h"

#include "controls/Label.h"

#include <array>

namespace {

struct SpeedStep
{
    SpeedRating rating; // Unrated: any rating but High and Medium
    double from;
    double to;
    const char* caption;
};

constexpr std::array kSpeedSteps{
    SpeedStep{SpeedRating::High, 1, 1.5, "Speed 1.5x"},   SpeedStep{SpeedRating::High, 1.5, 2, "Speed 2x"},
    SpeedStep{SpeedRating::High, 2, 1, "Speed 1x"},       SpeedStep{SpeedRating::Medium, 1, 1.5, "Speed 1.5x"},
    SpeedStep{SpeedRating::Medium, 1.5, 1, "Speed 1x"},   SpeedStep{SpeedRating::Unrated, 1, 1, "Speed 1x"},
};

} // namespace

PlayerSpeed::PlayerSpeed(Label& butt1label) : m_butt1label(butt1label)
{
    resetSpeed();
}

void PlayerSpeed::resetSpeed()
{
    m_butt1label.setText(QStringLiteral("Speed 1x"));
    m_pitchShiftFactor = 1;
}

void PlayerSpeed::shiftSpeed(SpeedRating rating)
{
    const SpeedRating row = rating == SpeedRating::High || rating == SpeedRating::Medium ? rating : SpeedRating::Unrated;
    for (const SpeedStep& step : kSpeedSteps) {
        // Exact comparison of doubles works because the factor only takes the values 1, 1.5 and 2.
        // Medium at 1.5 goes back to 1.
        if (step.rating == row && step.from == m_pitchShiftFactor) {
            m_pitchShiftFactor = step.to;
            m_butt1label.setText(QString::fromLatin1(step.caption));
            return;
        }
    }
    // A combination outside the table changes nothing.
}
