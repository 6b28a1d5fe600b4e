// to-tmx and from-tmx: a map for the Tiled editor, and one tile layer of a
// Tiled map back into a map.

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "document/tmx_file.h"
#include "platform/text.h"

namespace {

// The TMX refers to the sheet by its path from the TMX's own folder.
std::string sheetPathFrom(const std::string& out, const std::string& sheet)
{
    namespace fs = std::filesystem;
    const fs::path folder = out == kStandardStreamName ? fs::current_path()
                                                       : fs::absolute(out).parent_path();
    const fs::path target = fs::absolute(sheet).lexically_normal();
    const fs::path relative = target.lexically_relative(folder.lexically_normal());
    return (relative.empty() ? target : relative).generic_string();
}

// The name of an imported map without --name: the map's "name" property,
// else the file's base name; in Windows-1252 on one line.
bool importedName(const std::string& path, const TmxMap& map, std::string& name)
{
    const std::string utf8 = map.name ? *map.name : std::filesystem::path(path).stem().string();
    if (utf8.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        fail(path, "the map name " + inQuotes(utf8) + " holds a line break");
        return false;
    }
    if (!utf8ToCp1252(utf8, name)) {
        fail(path, "the map name " + inQuotes(utf8) + " holds a character that Windows-1252 cannot hold");
        return false;
    }
    return true;
}

}  // namespace

int runToTmx(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    Image sheet;
    if (!readMapAndSheet(mapPath, *arguments.tiles, "the map has no cells, so Tiled cannot hold it", document,
                         sheet)) {
        return kExitFailed;
    }
    const TmxSheet tmxSheet{sheetPathFrom(*arguments.output, *arguments.tiles), sheet.width, sheet.height};
    std::string tmx;
    std::string reason;
    if (!encodeTmx(document, tmxSheet, tmx, reason)) {
        return fail(mapPath, reason);
    }
    return writeOutput(*arguments.output, tmx);
}

int runFromTmx(const Arguments& arguments)
{
    const std::string& tmxPath = arguments.operands[0];
    TmxReadOptions options;
    options.layer = arguments.layer;
    if (arguments.empty) {
        const std::string& text = *arguments.empty;
        const char* end = text.data() + text.size();
        const std::from_chars_result result = std::from_chars(text.data(), end, options.empty);
        if (text.empty() || result.ec != std::errc() || result.ptr != end) {
            return usageError("--empty " + inQuotes(text) + " is not a whole number from -2147483648 to 2147483647");
        }
    }
    std::string name;
    if (arguments.name && !parseMapName(*arguments.name, name)) {
        return kExitUsage;
    }
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(tmxPath, bytes)) {
        return fail(tmxPath, kCannotRead);
    }
    TmxMap map;
    std::string reason;
    if (!decodeTmx(bytes.data(), bytes.size(), options, map, reason)) {
        return fail(tmxPath, reason);
    }
    if (!arguments.name && !importedName(tmxPath, map, name)) {
        return kExitFailed;
    }
    MapDocument document;
    document.name = name;
    document.width = map.tiles.width;
    document.height = map.tiles.height;
    document.tiles = std::move(map.tiles);
    const std::vector<std::uint8_t> file = encodeMapFile(document);
    return writeOutput(*arguments.output, file.data(), file.size());
}
