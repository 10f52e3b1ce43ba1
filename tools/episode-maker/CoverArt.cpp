/*
 * Draws a square picture by working out each pixel from its position alone: a vertical gradient,
 * rings around the bottom left corner over it, and white squares over both. The same arguments
 * therefore give the same picture.
 */
#include "CoverArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::array<float, 3> fromHsv(float hue, float saturation, float value)
{
    // Hue is counted in turns and its whole part is dropped, so 1.25 equals 0.25, which gives 1.5
    // here: sector 1, half way through.
    const float h = (hue - std::floor(hue)) * 6.0F;
    // A tiny negative hue can round to a full 6.0; the remainder brings that back to sector 0.
    const int sector = int(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1.0F - saturation);
    const float q = value * (1.0F - saturation * f);
    const float t = value * (1.0F - saturation * (1.0F - f));
    switch (sector) {
    case 0: return { value, t, p };
    case 1: return { q, value, p };
    case 2: return { p, value, t };
    case 3: return { p, q, value };
    case 4: return { t, p, value };
    default: return { value, p, q };
    }
}

void put(RgbImage& image, int x, int y, const std::array<float, 3>& colour)
{
    const std::size_t at = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3;
    // Adding a half rounds to the nearest value: 0.5 becomes 128, not 127.
    for (std::size_t c = 0; c < 3; ++c)
        image.pixels[at + c] = std::uint8_t(std::clamp(colour[c], 0.0F, 1.0F) * 255.0F + 0.5F);
}

} // namespace

RgbImage drawCover(int size, float hue, int variant, int marks)
{
    RgbImage image { size, size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 3) };
    // The variants repeat after four: at size 400 the rings are 36, 44, 52 or 60 pixels apart.
    const float spacing = float(size) * (0.09F + 0.02F * float(variant % 4));
    const float mark = float(size) / 10.0F;
    for (int y = 0; y < size; ++y) {
        const float down = float(y) / float(size);
        const auto background = fromHsv(hue, 0.55F + 0.3F * down, 0.92F - 0.45F * down);
        const auto wave = fromHsv(hue + 0.04F, 0.25F, 1.0F);
        for (int x = 0; x < size; ++x) {
            // Rows count downwards, so size - y is the height above the bottom edge.
            const float distance = std::hypot(float(x), float(size - y));
            const float ring = std::fmod(distance, spacing) / spacing;
            // The coloured band is the first 18 percent of each spacing, and the area nearest the
            // corner stays plain.
            const bool onWave = distance > spacing && ring < 0.18F;
            const int column = int(float(x) / (mark * 1.5F));
            // At size 400 a square is 40 pixels wide in a column of 60, so the first two cover
            // about x 20 to 60 and 80 to 120.
            const bool onMark = column < marks && float(y) > mark * 0.5F && float(y) < mark * 1.5F
                && std::fmod(float(x), mark * 1.5F) > mark * 0.5F;
            put(image, x, y, onMark ? std::array<float, 3> { 1.0F, 1.0F, 1.0F } : onWave ? wave : background);
        }
    }
    return image;
}
