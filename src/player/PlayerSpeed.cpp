/*
 * Steps the speed through a table keyed by device rating and current factor, and keeps the
 * button's label in line with the factor.
 */
#include "player/PlayerSpeed.h"

#include "controls/Label.h"

#include <array>

namespace {

struct SpeedStep
{
    const char* rating; // empty: any other rating
    double from;
    double to;
    const char* caption;
};

constexpr std::array kSpeedSteps{
    SpeedStep{"high", 1, 1.5, "Speed 1.5x"},   SpeedStep{"high", 1.5, 2, "Speed 2x"},
    SpeedStep{"high", 2, 1, "Speed 1x"},       SpeedStep{"medium", 1, 1.5, "Speed 1.5x"},
    SpeedStep{"medium", 1.5, 1, "Speed 1x"},   SpeedStep{"", 1, 1, "Speed 1x"},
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

void PlayerSpeed::shiftSpeed(const QString& speedRating)
{
    const bool known = speedRating == QLatin1String("high") || speedRating == QLatin1String("medium");
    for (const SpeedStep& step : kSpeedSteps) {
        const bool ratingMatches = known ? speedRating == QLatin1String(step.rating) : *step.rating == '\0';
        // Exact comparison works because the factor takes its values from this table or the reset,
        // and 1, 1.5 and 2 are exact in binary.
        if (ratingMatches && step.from == m_pitchShiftFactor) {
            m_pitchShiftFactor = step.to;
            m_butt1label.setText(QString::fromLatin1(step.caption));
            // Without this return, one press at "high" would run on through the following rows,
            // from 1 to 1.5 to 2 and back to 1.
            return;
        }
    }
    // A combination outside the table changes nothing.
}
