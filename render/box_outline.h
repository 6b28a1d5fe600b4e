#pragma once
// The cursor / selection box shared by the map view and the palette: three
// nested square outlines, given in 64-bit coordinates and clipped before they
// are drawn.

#include <cstdint>

#include "platform/image.h"

constexpr Rgb kBoxBlack{0, 0, 0};
constexpr Rgb kBoxWhite{255, 255, 255};

// Black, white and black square outlines, the outer one from (left, top) to
// (left + edge, top + edge), each next one a pixel further in; twelve lines
// drawn in a fixed order, clipped to `image`.
void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge);
// The same outlines around a rectangle, the outer one from (left, top) to
// (left + width, top + height), drawing only the pixels inside `clip`, a
// rectangle of `image`.
void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t width,
                     std::int64_t height, Rect clip);
