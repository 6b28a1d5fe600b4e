#include "document/decimal_rows.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// At most 11 characters and a comma per cell.
constexpr std::size_t kMaxCellText = 12;

}  // namespace

void appendDecimal(std::string& out, std::int32_t value)
{
    char digits[12];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Each row is formatted into a buffer of its own and appended to the piece
// whole.
bool writeDecimalRows(const TileGrid& tiles, const RowTextLayout& layout, const TextSink& sink)
{
    std::vector<char> row(static_cast<std::size_t>(std::max(tiles.width, 0)) * kMaxCellText);
    std::string piece;
    piece.reserve(kTextPieceBytes + layout.head.size() + layout.rowStart.size() + row.size() +
                  std::max(layout.rowEnd.size(), layout.lastRowEnd.size()));
    piece += layout.head;
    for (int y = 0; y < tiles.height; ++y) {
        const std::int32_t* cell = tiles.cells.data() + static_cast<std::size_t>(y) * tiles.width;
        char* end = row.data();
        for (int x = 0; x < tiles.width; ++x) {
            end = std::to_chars(end, end + kMaxCellText, cell[x]).ptr;
            *end++ = ',';
        }
        piece += layout.rowStart;
        // Every number but the last is followed by its comma.
        piece.append(row.data(), end - (tiles.width > 0 ? 1 : 0));
        piece += y + 1 < tiles.height ? layout.rowEnd : layout.lastRowEnd;
        if (piece.size() >= kTextPieceBytes) {
            if (!sink(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    piece += layout.tail;
    return piece.empty() || sink(piece);
}
