#pragma once

#include <QString>

// How fast start-up rated the device: it decides the speeds the speed button offers.
enum class SpeedRating { Unrated, Low, Medium, High };

// The rating the shell keeps as text ("low", "medium", "high"); any other text is unrated.
[[nodiscard]] SpeedRating speedRatingFromText(const QString& text);
