#include "document/assembly_export.h"

#include <charconv>

namespace {

constexpr const char* kLineEnd = "\r\n";

// Signed decimal without leading zeros, plus sign or spaces, whatever the locale.
void appendNumber(std::string& out, std::int32_t value)
{
    char digits[12];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

// One line per row of the grid; a map without cells has none.
std::string assemblySource(const MapDocument& document, std::string_view directive)
{
    const TileGrid& tiles = document.tiles;
    // A tab, the directive and one space open every data line.
    std::string rowPrefix(1, '\t');
    rowPrefix.append(directive);
    rowPrefix += ' ';
    std::string out;
    // At most 11 characters and a comma per cell.
    out.reserve(document.name.size() + 32 + tiles.cells.size() * 12 +
                static_cast<std::size_t>(tiles.height + 1) * (rowPrefix.size() + 2));
    out += document.name;
    out += ':';
    out += kLineEnd;
    out += rowPrefix;
    appendNumber(out, document.width);
    out += ',';
    appendNumber(out, document.height);
    out += kLineEnd;
    for (int y = 0; y < tiles.height; ++y) {
        out += rowPrefix;
        for (int x = 0; x < tiles.width; ++x) {
            if (x > 0) {
                out += ',';
            }
            appendNumber(out, tiles.at(x, y));
        }
        out += kLineEnd;
    }
    return out;
}
