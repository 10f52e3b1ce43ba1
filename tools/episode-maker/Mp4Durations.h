#pragma once

#include <QString>

// Sets the length in the movie, track and media headers of the MP4 file at
// `path` to 0, leaving the sample tables as they are: some publishing tools
// write files like that.
[[nodiscard]] bool zeroMp4Durations(const QString& path);
