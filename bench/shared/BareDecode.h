#pragma once

#include <QString>

#include <optional>

// The reference decoder: libavformat reading the file, libavcodec decoding it
// and libswresample making stereo float at 44,100 Hz, with nothing else.
// Returns the frames made, or nothing when the file does not open.
[[nodiscard]] std::optional<qint64> bareFfmpegDecode(const QString& path);
