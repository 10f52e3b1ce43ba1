#pragma once

#include <QString>

// The episodes the benchmarks play, made once by the episode maker in the
// build directory; empty when they cannot be made.
namespace BenchEpisodes {

// Where the demo set with the long episode lives; the demo publisher serves it.
[[nodiscard]] QString directory();
// The hour-long episode (about a minute to make the first time).
[[nodiscard]] QString oneHour();
// A ten-minute episode beside it.
[[nodiscard]] QString tenMinutes();

} // namespace BenchEpisodes
