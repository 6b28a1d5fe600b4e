#pragma once
// Line drawing shared by the map view and the palette: lines given in 64-bit
// coordinates, clipped before they are drawn, and the cursor / selection box
// made of three nested square outlines.

#include <cstdint>

#include "platform/image.h"

constexpr Rgb kBoxBlack{0, 0, 0};
constexpr Rgb kBoxWhite{255, 255, 255};

// A horizontal or vertical line from (x1, y1) to (x2, y2), both ends
// included; the pixels off `image` are left out. Other lines are ignored.
void drawClippedLine(Image& image, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                     std::int64_t y2, Rgb colour);

// Black, white and black square outlines, the outer one from (left, top) to
// (left + edge, top + edge), each next one a pixel further in; twelve lines
// drawn in a fixed order, clipped to `image`.
void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge);
// The same, drawing only the pixels inside `clip`, a rectangle of `image`.
void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge,
                     PixelRect clip);
// The same outlines around a rectangle: the outer one from (left, top) to
// (left + width, top + height).
void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t width,
                     std::int64_t height, PixelRect clip);
