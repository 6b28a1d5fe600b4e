#pragma once
// Big-endian numbers as PNG chunks and the zlib stream's Adler-32 hold them,
// for the platform's own encoders.

#include <cstdint>
#include <vector>

inline void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
