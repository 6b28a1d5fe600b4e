#pragma once
// What the harnesses share: a check that stops the run with a message (the
// fuzzer then keeps the input as a crash), and the use of a decoded image as
// the tile sheet, the way the editor uses one.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image.h"
#include "platform/result.h"

// Prints `what` and aborts when `condition` is false.
void fuzzCheck(bool condition, const char* what);

// Checks a decoded image's layout, then cuts tiles from it (inside, partly
// off and wholly off the sheet) into a small map picture and enlarges it as
// the palette does, when it is small enough to keep the run fast.
void useAsTileSheet(const Image& sheet);

// Decodes with `decode` into an image that holds a marker; a failed decode
// must leave the marker and give a reason that starts with `prefix` ("BMP: ",
// "PNG: "), a successful one a sound image used as tile sheet.
void checkDecoder(Result (*decode)(const std::uint8_t*, std::size_t, Image&), const char* prefix,
                  const std::uint8_t* data, std::size_t size);
