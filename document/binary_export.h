#pragma once
// A map as raw bytes for an assembler's incbin or a compressor: the low byte
// of each cell, row by row, nothing else. Only cells that fit in a byte may be
// written so, or a build would silently get 300 as 44.

#include <cstdint>

#include "document/decimal_rows.h"
#include "document/map_document.h"

constexpr bool fitsInByte(std::int32_t value)
{
    return value >= 0 && value <= 255;
}

// The first cell, in row order, that does not fit in a byte, and how many do
// not; count 0 when every cell fits.
struct CellsOutsideBytes {
    int x = 0;
    int y = 0;
    std::int32_t value = 0;
    std::uint64_t count = 0;
};

CellsOutsideBytes findCellsOutsideBytes(const TileGrid& tiles);

// The bytes in pieces handed in order to `sink`; false when the sink refuses
// one. A map without cells gives no byte.
bool writeCellBytes(const TileGrid& tiles, const TextSink& sink);
