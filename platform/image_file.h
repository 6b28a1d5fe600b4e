#pragma once
// Image files: decoding by content (Windows BMP or PNG) and PNG encoding.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/parallel_deflate.h"
#include "platform/result.h"

// Largest decoded image in pixels; larger headers are refused before any
// allocation.
constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;

// Recognises the format by the first bytes ("BM": bitmap, otherwise PNG) and
// decodes it. A BMP becomes Rgba32 when the file has 32 bits per pixel (alpha
// all zero becomes opaque), Rgb24 otherwise; a PNG becomes Rgb24 when it has
// neither alpha nor tRNS, Rgba32 otherwise; 8- and 4-bit BMPs may be
// run-length encoded (RLE8, RLE4). Any malformed input fails with `image`
// untouched, saying why: "BMP: " and the BMP decoder's cause, or "PNG: " and
// libpng's own message.
Result decodeImage(const std::uint8_t* data, std::size_t size, Image& image);
Result decodeBmp(const std::uint8_t* data, std::size_t size, Image& image);
Result decodePng(const std::uint8_t* data, std::size_t size, Image& image);

// Reads the whole file and decodes it; fails when the file cannot be read or
// decoded.
Result loadImageFile(const std::string& path, Image& image);

// Encodes an Rgb24 image as PNG: signature, IHDR (8-bit truecolour, no
// interlace), IDAT chunks holding one zlib stream at level 9 compressed on
// every core (parallel_deflate.h) with filter None on every row, IEND.
// Nothing else is written. Reports progress in bytes of image data. Fails,
// leaving `png` unchanged, for an empty or Rgba32 image, when memory runs out
// ("not enough memory for the picture"), or with zlib's own message when
// zlib fails ("zlib: stream error").
Result encodePng(const Image& image, std::vector<std::uint8_t>& png, const ProgressCallback& progress = {});
