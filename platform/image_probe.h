#pragma once
// What tests, benchmarks and fuzzers read and set in images, pixel by pixel
// or a rectangle at a time. Only they link it (tessellor_image_probe): the
// editor and the converter never need it.

#include "platform/image.h"

Rgb pixelColour(const Image& image, int x, int y);
// Pixel (x, y) becomes `colour`, opaque in an image with alpha.
void setPixelColour(Image& image, int x, int y, Rgb colour);

// `destination` becomes a new width x height image in `source`'s format
// holding the rectangle at (x, y) of `source`, alpha copied as it is; pixels
// off the source stay zero. False when the image cannot be made or
// `destination` is `source`.
bool cutRect(const Image& source, int x, int y, int width, int height, Image& destination);
