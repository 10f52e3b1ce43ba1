#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <span>

// The reference decoder: libavformat reading the file, libavcodec decoding it
// and libswresample making stereo float at 44,100 Hz, with nothing else.
// Returns the frames made, or nothing when the file does not open.
[[nodiscard]] std::optional<qint64> bareFfmpegDecode(const QString& path);

// The same loop, handing each converted run of interleaved frames to `onFrames`.
[[nodiscard]] std::optional<qint64> bareFfmpegDecode(const QString& path, const std::function<void(std::span<const float>)>& onFrames);
