#pragma once

#include <cstdint>
#include <vector>

struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // rows of R, G, B bytes
};

// The picture of an episode or chapter: a gradient in the programme's hue with
// radio waves from one corner; `variant` changes the waves and `marks` draws
// that many squares along the top (the chapter's number).
[[nodiscard]] RgbImage drawCover(int size, float hue, int variant, int marks);
