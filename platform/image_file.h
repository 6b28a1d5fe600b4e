#pragma once
// Image files: decoding by content (Windows BMP or PNG) and PNG encoding.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

// Largest decoded image in pixels; larger headers are refused before any
// allocation.
constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;

// Recognises the format by the first bytes ("BM": bitmap, otherwise PNG) and
// decodes it. A BMP becomes Rgba32 when the file has 32 bits per pixel (alpha
// all zero becomes opaque), Rgb24 otherwise; a PNG becomes Rgb24 when it has
// neither alpha nor tRNS, Rgba32 otherwise. Any malformed input returns false.
// 8- and 4-bit BMPs may be run-length encoded (RLE8, RLE4).
bool decodeImage(const std::uint8_t* data, std::size_t size, Image& image);
// A BMP that fails gives the cause in `reason` when one is asked for.
bool decodeBmp(const std::uint8_t* data, std::size_t size, Image& image, std::string* reason = nullptr);
bool decodePng(const std::uint8_t* data, std::size_t size, Image& image);

// Reads the whole file and decodes it; false when the file cannot be read or
// decoded.
bool loadImageFile(const std::string& path, Image& image);

// Encodes an Rgb24 image as PNG: signature, IHDR (8-bit truecolour, no
// interlace), IDAT at zlib level 9 with filter None on every row, IEND.
// Nothing else is written. Returns false for an empty or Rgba32 image.
bool encodePng(const Image& image, std::vector<std::uint8_t>& png);
