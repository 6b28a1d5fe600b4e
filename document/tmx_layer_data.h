#pragma once
// The binary form of a TMX tile layer: base64 text, optionally compressed
// with zlib, gzip or zstd, holding one little-endian 32-bit gid per cell.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

// Decodes the base64 `text` (whitespace ignored) and decompresses it by
// `compression` ("" for none, "zlib", "gzip" or "zstd") into exactly
// `expectedBytes` bytes. Never produces more: a layer that would decompress
// beyond that is refused as soon as it passes the limit. Fails for bad
// base64, an unknown compression, damaged compressed data or any other size.
Result decodeLayerBytes(std::string_view text, std::string_view compression, std::size_t expectedBytes,
                        std::vector<std::uint8_t>& bytes);
