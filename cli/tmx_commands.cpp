// to-tmx and from-tmx: a map for the Tiled editor, and one tile layer of a
// Tiled map back into a map.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "document/tmx_file.h"

namespace {

// The TMX refers to the sheet by its path from the TMX's own folder.
std::string sheetPathFrom(const std::string& out, const std::string& sheet)
{
    namespace fs = std::filesystem;
    // For standard output the TMX's folder is taken as the current directory; otherwise it is the
    // folder of the output file.
    const fs::path folder = out == kStandardStreamName ? fs::current_path()
                                                       : fs::absolute(out).parent_path();
    const fs::path target = fs::absolute(sheet).lexically_normal();
    // Both paths are normalized lexically, with no symlinks resolved. With the current directory
    // /w, output maps/a.tmx and sheet art/tiles.png give ../art/tiles.png.
    const fs::path relative = target.lexically_relative(folder.lexically_normal());
    // An empty relative path, when no relative path exists between the two, falls back to the
    // absolute path. generic_string writes forward slashes.
    return (relative.empty() ? target : relative).generic_string();
}

}  // namespace

int runToTmx(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    Image sheet;
    // The sheet is read only so that its pixel size can go into the TMX along with its path.
    if (!readMapAndSheet(mapPath, *arguments.tiles, "the map has no cells, so Tiled cannot hold it", document,
                         sheet)) {
        return kExitFailed;
    }
    const TmxSheet tmxSheet{sheetPathFrom(*arguments.output, *arguments.tiles), sheet.width, sheet.height};
    std::string tmx;
    if (Result encoded = encodeTmx(document, tmxSheet, tmx); !encoded) {
        return fail(mapPath, encoded.reason);
    }
    return writeOutput(*arguments.output, tmx);
}

int runFromTmx(const Arguments& arguments)
{
    const std::string& tmxPath = arguments.operands[0];
    TmxReadOptions options;
    options.layer = arguments.layer;
    // Without --empty, options.empty keeps the default that TmxReadOptions gives it.
    if (arguments.empty && !parseTile(*arguments.empty, "--empty", options.empty)) {
        return kExitUsage;
    }
    std::string name;
    if (arguments.name && !parseMapName(*arguments.name, name)) {
        return kExitUsage;
    }
    // The whole TMX is read into memory before decodeTmx parses it.
    std::vector<std::uint8_t> bytes;
    if (Result read = readWholeFile(tmxPath, bytes); !read) {
        return fail(tmxPath, read.reason);
    }
    TmxMap map;
    if (Result decoded = decodeTmx(bytes.data(), bytes.size(), options, map); !decoded) {
        return fail(tmxPath, decoded.reason);
    }
    // Without --name: the map's "name" property, else the file's base name.
    if (!arguments.name &&
        !takeMapName(tmxPath, map.name ? *map.name : std::filesystem::path(tmxPath).stem().string(), name)) {
        return kExitFailed;
    }
    MapDocument document;
    document.name = name;
    // Width and height are copied before the grid is moved out of map.tiles, since the move may
    // leave it empty.
    document.width = map.tiles.width;
    document.height = map.tiles.height;
    document.tiles = std::move(map.tiles);
    // The decoded layer becomes the map as it stands; its tiles are not checked against any sheet
    // here.
    const std::vector<std::uint8_t> file = encodeMapFile(document);
    return writeOutput(*arguments.output, file.data(), file.size());
}
