// The ".map" reader on arbitrary bytes, followed by everything the editor
// does with a loaded map: write it back, export it, draw it from a tiny tile
// sheet, enlarge it with grid and cursor box, and save its picture as PNG.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/assembly_export.h"
#include "document/editor_state.h"
#include "document/map_file.h"
#include "fuzz_check.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "tests/support/reference_view.h"

namespace {

// Every accepted size is decoded and checked; writing back and exporting stop
// at the largest map the new-map dialog makes, drawing and the PNG round trip
// at smaller ones. Larger maps run the same per-cell code, only slower, and
// under the fuzzer's instrumentation a single huge input would take seconds.
constexpr std::uint64_t kMaxWrittenCells = 255 * 255;
constexpr std::uint64_t kMaxDrawnCells = 64 * 64;
constexpr std::uint64_t kMaxViewedCells = 32 * 32;

// A sheet 5 pixels wide and 20 high with alpha: two whole tiles and half of a
// third, columns missing on the right, and pixels from opaque to transparent.
const Image& tinySheet()
{
    static const Image sheet = [] {
        Image image;
        createImage(image, 5, 20, PixelFormat::Rgba32);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* p = pixelAt(image, x, y);
                p[0] = static_cast<std::uint8_t>(40 * x + 3);
                p[1] = static_cast<std::uint8_t>(12 * y + 7);
                p[2] = static_cast<std::uint8_t>(200 - 9 * y);
                p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255 - 11 * y);
            }
        }
        return image;
    }();
    return sheet;
}

std::uint64_t cellCount(const TileGrid& grid)
{
    return static_cast<std::uint64_t>(grid.width) * static_cast<std::uint64_t>(grid.height);
}

void checkGrids(const MapDocument& map)
{
    const bool hasCells = map.width > 0 && map.height > 0;
    fuzzCheck(map.tiles.width == (hasCells ? map.width : 0) && map.tiles.height == (hasCells ? map.height : 0),
              "the grid does not have the map's size");
    fuzzCheck(map.tiles.cells.size() == cellCount(map.tiles), "the grid holds the wrong number of cells");
}

// Writing the map and reading the file back gives the same map; a file that
// was exactly as long as it announced, with a CR LF name line, comes back
// byte for byte.
void checkWriteBack(const MapDocument& map, const MapReadInfo& info, const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> file = encodeMapFile(map);
    fuzzCheck(file.size() == map.name.size() + 10 + 4 * map.tiles.cells.size(), "written file length");
    MapDocument again;
    MapReadInfo againInfo;
    fuzzCheck(decodeMapFile(file.data(), file.size(), again, &againInfo).ok, "a written map cannot be read");
    fuzzCheck(again.name == map.name && again.width == map.width && again.height == map.height &&
                  again.tiles.cells == map.tiles.cells,
              "a written map reads back differently");
    fuzzCheck(!againInfo.shorterThanAnnounced && !againInfo.longerThanAnnounced, "a written map has the wrong length");
    const std::size_t n = map.name.size();
    const bool crLfLine = size >= n + 2 && data[n] == '\r' && data[n + 1] == '\n';
    if (crLfLine && !info.shorterThanAnnounced && !info.longerThanAnnounced) {
        fuzzCheck(file.size() == size && std::memcmp(file.data(), data, size) == 0,
                  "a well-formed file is not written back as it was");
    }
}

// The export has the label line, the size line and one line per row, each
// ending in CR LF, and no CR or LF anywhere else.
void checkExport(const MapDocument& map)
{
    const std::string source = assemblySource(map);
    std::size_t lineEnds = 0;
    for (std::size_t at = source.find("\r\n"); at != std::string::npos; at = source.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    const auto bare = std::count(source.begin(), source.end(), '\n');
    fuzzCheck(lineEnds == 2 + static_cast<std::size_t>(map.tiles.height) && static_cast<std::size_t>(bare) == lineEnds &&
                  source.size() >= 2 && source.compare(source.size() - 2, 2, "\r\n") == 0,
              "the export does not have one line per row");
    fuzzCheck(source.compare(0, map.name.size() + 1, map.name + ":") == 0, "the export's label is not the name");
    std::string joined;
    const bool written = writeAssemblySource(map, kDefaultDirective, [&joined](std::string_view piece) {
        joined += piece;
        return true;
    });
    fuzzCheck(written && joined == source, "the export in pieces differs from the export");
}

// Draws the map, enlarges it with the grid and a cursor box placed by the
// map's own cells (anywhere, on or far off the map), and round-trips its
// picture through PNG.
void checkPictures(const MapDocument& map, std::size_t size)
{
    Image picture;
    const bool drawn = renderMapImage(map, tinySheet(), picture);
    fuzzCheck(drawn == !map.tiles.cells.empty(), "a map with cells was not drawn, or one without was");
    if (!drawn || cellCount(map.tiles) > kMaxViewedCells) {
        return;
    }
    fuzzCheck(picture.width == map.tiles.width * kTileSize && picture.height == map.tiles.height * kTileSize,
              "the map picture has the wrong size");
    const std::vector<std::int32_t>& cells = map.tiles.cells;
    const Cell hover{cells.front(), cells.back()};
    const int zoom = 1 + static_cast<int>(size % 3);
    Image view;
    fuzzCheck(composeFullView(picture, zoom, size % 2 == 0, true, hover, view), "the view could not be composed");
    fuzzCheck(view.width == picture.width * zoom && view.height == picture.height * zoom, "the view's size");

    std::vector<std::uint8_t> png;
    fuzzCheck(encodePng(picture, png).ok, "the picture could not be encoded");
    Image decoded;
    fuzzCheck(decodePng(png.data(), png.size(), decoded).ok, "the encoded picture could not be decoded");
    fuzzCheck(decoded.width == picture.width && decoded.height == picture.height && !hasAlpha(decoded) &&
                  decoded.pixels == picture.pixels,
              "the PNG does not give the picture back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MapDocument map;
    map.path = "kept.map";
    MapReadInfo info;
    if (const Result decoded = decodeMapFile(data, size, map, &info); !decoded) {
        fuzzCheck(map.path == "kept.map" && map.name.empty() && map.width == 0 && map.tiles.cells.empty(),
                  "a refused file changed the document");
        fuzzCheck(decoded.reason.rfind(".map: ", 0) == 0 && decoded.reason.size() > 6,
                  "a refused file gave no reason");
        return 0;
    }
    fuzzCheck(map.path == "kept.map", "decoding changed the path");
    checkGrids(map);
    const std::uint64_t cells = cellCount(map.tiles);
    if (cells <= kMaxWrittenCells) {
        checkWriteBack(map, info, data, size);
        checkExport(map);
    }
    if (cells <= kMaxDrawnCells) {
        checkPictures(map, size);
    }
    return 0;
}
