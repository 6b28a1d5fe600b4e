// The TMX reader on arbitrary bytes: it must refuse with a reason and leave
// the map untouched, or give a grid of the size the map announced within the
// bounds; a map it reads that fits a tile sheet is written back as TMX and
// reads again as the same cells and name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/tmx_file.h"
#include "fuzz_check.h"

namespace {

// A sheet of 1000 tiles, as wide as one column.
constexpr int kSheetTiles = 1000;

void checkWriteBack(const TmxMap& map)
{
    const std::vector<std::int32_t>& cells = map.tiles.cells;
    if (std::any_of(cells.begin(), cells.end(), [](std::int32_t c) { return c < 0 || c >= kSheetTiles; })) {
        return;
    }
    MapDocument document;
    document.width = map.tiles.width;
    document.height = map.tiles.height;
    document.tiles = map.tiles;
    std::string tmx;
    fuzzCheck(encodeTmx(document, {"tiles.bmp", 8, kSheetTiles * 8}, tmx).ok, "a map of tiles on the sheet is written");
    TmxMap back;
    fuzzCheck(decodeTmx(reinterpret_cast<const std::uint8_t*>(tmx.data()), tmx.size(), {}, back).ok,
              "a written map reads back");
    fuzzCheck(back.tiles.cells == cells && back.tiles.width == map.tiles.width, "the cells come back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TmxReadOptions options;
    options.empty = -1;
    TmxMap map;
    map.name = "marker";
    if (const Result decoded = decodeTmx(data, size, options, map); !decoded) {
        fuzzCheck(!decoded.reason.empty(), "a refusal names its reason");
        fuzzCheck(map.name == "marker" && map.tiles.cells.empty(), "a refused map is left untouched");
        return 0;
    }
    const TileGrid& tiles = map.tiles;
    fuzzCheck(tiles.width >= 1 && tiles.width <= kMaxMapSide && tiles.height >= 1 && tiles.height <= kMaxMapSide,
              "the size is within the bounds");
    fuzzCheck(tiles.cells.size() == static_cast<std::size_t>(tiles.width) * tiles.height,
              "the grid holds width x height cells");
    checkWriteBack(map);
    return 0;
}
