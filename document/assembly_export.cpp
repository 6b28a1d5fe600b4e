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
// formatted into a buffer of its own and appended whole, which keeps the
// per-number work to the digits.
std::string assemblySource(const MapDocument& document, std::string_view directive)
{
    const TileGrid& tiles = document.tiles;
    // A tab, the directive and one space open every data line.
    std::string rowPrefix(1, '\t');
    rowPrefix.append(directive);
    rowPrefix += ' ';
    std::string out;
    out.reserve(document.name.size() + 32 + tiles.cells.size() * kMaxCellText +
                static_cast<std::size_t>(tiles.height + 1) * (rowPrefix.size() + 2));
    out += document.name;
    out += ':';
    out += kLineEnd;
    out += rowPrefix;
    appendNumber(out, document.width);
    out += ',';
    appendNumber(out, document.height);
    out += kLineEnd;
    std::vector<char> row(static_cast<std::size_t>(std::max(tiles.width, 0)) * kMaxCellText);
    for (int y = 0; y < tiles.height; ++y) {
        const std::int32_t* cell = tiles.cells.data() + static_cast<std::size_t>(y) * tiles.width;
        char* end = row.data();
        for (int x = 0; x < tiles.width; ++x) {
            end = std::to_chars(end, end + kMaxCellText, cell[x]).ptr;
            *end++ = ',';
        }
        out += rowPrefix;
        // Every number but the last is followed by its comma.
        out.append(row.data(), end - (tiles.width > 0 ? 1 : 0));
        out += kLineEnd;
    }
    return out;
}
