#include "document/assembly_export.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr const char* kLineEnd = "\r\n";

// Signed decimal without leading zeros, plus sign or spaces, whatever the locale.
void appendNumber(std::string& out, std::int32_t value)
{
    char digits[12];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// At most 11 characters and a comma per cell.
constexpr std::size_t kMaxCellText = 12;

}  // namespace

// One line per row of the grid; a map without cells has none. Each row is
// formatted into a buffer of its own and appended to the piece whole.
bool writeAssemblySource(const MapDocument& document, std::string_view directive,
                         const std::function<bool(std::string_view piece)>& sink)
{
    const TileGrid& tiles = document.tiles;
    // A tab, the directive and one space open every data line.
    std::string rowPrefix(1, '\t');
    rowPrefix.append(directive);
    rowPrefix += ' ';
    std::vector<char> row(static_cast<std::size_t>(std::max(tiles.width, 0)) * kMaxCellText);
    std::string piece;
    piece.reserve(kAssemblyPieceBytes + document.name.size() + 32 + rowPrefix.size() + row.size());
    piece += document.name;
    piece += ':';
    piece += kLineEnd;
    piece += rowPrefix;
    appendNumber(piece, document.width);
    piece += ',';
    appendNumber(piece, document.height);
    piece += kLineEnd;
    for (int y = 0; y < tiles.height; ++y) {
        const std::int32_t* cell = tiles.cells.data() + static_cast<std::size_t>(y) * tiles.width;
        char* end = row.data();
        for (int x = 0; x < tiles.width; ++x) {
            end = std::to_chars(end, end + kMaxCellText, cell[x]).ptr;
            *end++ = ',';
        }
        piece += rowPrefix;
        // Every number but the last is followed by its comma.
        piece.append(row.data(), end - (tiles.width > 0 ? 1 : 0));
        piece += kLineEnd;
        if (piece.size() >= kAssemblyPieceBytes) {
            if (!sink(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    return piece.empty() || sink(piece);
}

std::string assemblySource(const MapDocument& document, std::string_view directive)
{
    std::string out;
    // At most kMaxCellText characters per cell.
    out.reserve(document.name.size() + 32 + document.tiles.cells.size() * kMaxCellText +
                static_cast<std::size_t>(std::max(document.tiles.height, 0) + 1) * (directive.size() + 4));
    writeAssemblySource(document, directive, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}
