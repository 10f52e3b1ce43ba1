#pragma once

#include <QString>

struct RgbImage;

// Writes the image as a PNG file with FFmpeg's PNG encoder.
[[nodiscard]] bool writePng(const RgbImage& image, const QString& path);
