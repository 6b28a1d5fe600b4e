#pragma once
// TMX layer data as other tools write it, for tests: gids as little-endian
// bytes, packed by zlib, gzip or zstd, in a base64 <data> element.

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids);
std::string base64(const std::vector<std::uint8_t>& bytes);

// `bytes` packed as the TMX compression names it ("" leaves them as they are).
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, const std::string& compression);

// A <data encoding="base64"> element holding `bytes` packed by `compression`.
std::string base64Data(const std::vector<std::uint8_t>& bytes, const std::string& compression);
