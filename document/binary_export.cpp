/*
 * Checks and writes a map's cells as raw bytes. findCellsOutsideBytes scans every cell in row
 * order, counting those outside 0 to 255 and keeping the position and value of the first one.
 * writeCellBytes masks each cell to its low byte without checking, so the scan decides beforehand
 * whether the bytes are faithful.
 */
#include "document/binary_export.h"

#include <algorithm>
#include <string>

CellsOutsideBytes findCellsOutsideBytes(const TileGrid& tiles)
{
    CellsOutsideBytes found;
    for (std::size_t i = 0; i < tiles.cells.size(); ++i) {
        const std::int32_t value = tiles.cells[i];
        if (fitsInByte(value)) {
            continue;
        }
        if (found.count == 0) {
            // Row-major index: with width 40, cell 85 lies at x 5, y 2.
            found.x = static_cast<int>(i % static_cast<std::size_t>(tiles.width));
            found.y = static_cast<int>(i / static_cast<std::size_t>(tiles.width));
            found.value = value;
        }
        ++found.count;
    }
    return found;
}

bool writeCellBytes(const TileGrid& tiles, const TextSink& sink)
{
    std::string piece;
    for (std::size_t start = 0; start < tiles.cells.size(); start += kTextPieceBytes) {
        const std::size_t end = std::min(tiles.cells.size(), start + kTextPieceBytes);
        piece.resize(end - start);
        // Masking keeps the low byte: 300 becomes 44, and -1 becomes 255.
        std::transform(tiles.cells.begin() + static_cast<std::ptrdiff_t>(start),
                       tiles.cells.begin() + static_cast<std::ptrdiff_t>(end), piece.begin(),
                       [](std::int32_t value) { return static_cast<char>(value & 0xFF); });
        if (!sink(piece)) {
            return false;
        }
    }
    return true;
}
