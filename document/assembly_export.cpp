#include "document/assembly_export.h"

#include <algorithm>

namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

// One line per row of the grid; a map without cells has none.
bool writeAssemblySource(const MapDocument& document, std::string_view directive, const TextSink& sink)
{
    RowTextLayout layout;
    // A tab, the directive and one space open every data line.
    layout.rowStart = "\t";
    layout.rowStart.append(directive);
    layout.rowStart += ' ';
    layout.head = document.name + ":" + kLineEnd + layout.rowStart;
    appendDecimal(layout.head, document.width);
    layout.head += ',';
    appendDecimal(layout.head, document.height);
    layout.head += kLineEnd;
    layout.rowEnd = kLineEnd;
    layout.lastRowEnd = kLineEnd;
    return writeDecimalRows(document.tiles, layout, sink);
}

std::string assemblySource(const MapDocument& document, std::string_view directive)
{
    std::string out;
    // At most 11 characters and a comma per cell.
    out.reserve(document.name.size() + 32 + document.tiles.cells.size() * 12 +
                static_cast<std::size_t>(std::max(document.tiles.height, 0) + 1) * (directive.size() + 4));
    writeAssemblySource(document, directive, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}
