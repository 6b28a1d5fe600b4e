#pragma once
// Off-screen raster images and the exact pixel rules the editor relies on:
// nearest-neighbour resize, clipped drawing with integer alpha blending, and
// one-pixel horizontal/vertical lines.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rect.h"

enum class PixelFormat { Rgb24, Rgba32 };

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// Rows are stored top to bottom, each padded to a multiple of 4 bytes so the
// toolkit can display the buffer without copying it. Pixel bytes are R, G, B
// (and A for Rgba32).
struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb24;
    std::size_t stride = 0;  // bytes per row
    std::vector<std::uint8_t> pixels;
};

// Largest image the editor allocates, in bytes; bigger requests fail cleanly.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

int bytesPerPixel(PixelFormat format);
bool isEmpty(const Image& image);
bool hasAlpha(const Image& image);

// Makes `image` width x height with every byte zero (black; transparent with
// alpha). Returns false, leaving `image` empty, when the size is not positive
// or the memory cannot be had.
bool createImage(Image& image, int width, int height, PixelFormat format);

// Frees the pixels and makes the image 0 x 0.
void releaseImage(Image& image);

// Address of pixel (x, y); the caller keeps x and y inside the image.
std::uint8_t* pixelAt(Image& image, int x, int y);
const std::uint8_t* pixelAt(const Image& image, int x, int y);

// `destination` becomes `source` enlarged or reduced to width x height by
// nearest neighbour: destination pixel (x, y) is source pixel
// (x * source.width / width, y * source.height / height).
bool resizeNearest(const Image& source, Image& destination, int width, int height);

// Draws `source` onto `target` with its top-left corner at (x, y), clipped to
// the target. Without alpha the pixels are copied; with alpha each colour
// channel becomes (src * a + dst * (255 - a)) / 255 in integer division and the
// target's own alpha (if any) is kept.
void drawImage(const Image& source, Image& target, int x, int y);

// One-pixel line from (x1, y1) to (x2, y2), both ends included, clipped to the
// image. Only horizontal and vertical lines are drawn; others are ignored.
void drawLine(Image& image, int x1, int y1, int x2, int y2, Rgb colour);
