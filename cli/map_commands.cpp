// info, new and rename: what a map holds, an empty map, another name.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "platform/text.h"

// Prints one "key: value" line per fact, including the decoder's shorter and longer flags. It ends
// through endStandardOutput, so a failed write to standard output turns into a failed status.
int runInfo(const Arguments& arguments)
{
    MapDocument document;
    MapReadInfo info;
    if (!readMap(arguments.operands[0], document, info)) {
        return kExitFailed;
    }
    const std::vector<std::int32_t>& cells = document.tiles.cells;
    std::string minTile = "-";
    std::string maxTile = "-";
    // A map without cells shows "-" for both extremes, because minmax_element on an empty range
    // returns end iterators that must not be dereferenced.
    if (!cells.empty()) {
        const auto [lowest, highest] = std::minmax_element(cells.begin(), cells.end());
        minTile = std::to_string(*lowest);
        maxTile = std::to_string(*highest);
    }
    // The stored name is converted from CP1252 to UTF-8 for printing; width and height are cast to
    // int to match %d.
    std::printf("name: %s\nwidth: %d\nheight: %d\ncells: %zu\nmin-tile: %s\nmax-tile: %s\n"
                "short: %s\nlong: %s\n",
                cp1252ToUtf8(document.name).c_str(), static_cast<int>(document.width),
                static_cast<int>(document.height), cells.size(), minTile.c_str(), maxTile.c_str(),
                info.shorterThanAnnounced ? "yes" : "no", info.longerThanAnnounced ? "yes" : "no");
    return endStandardOutput();
}

int runNew(const Arguments& arguments)
{
    std::string name;
    int width = 0;
    int height = 0;
    if (!parseMapName(arguments.operands[0], name) ||
        !parseSide(arguments.operands[1], "width", kMinNewMapWidth, kMaxNewMapSide, width) ||
        !parseSide(arguments.operands[2], "height", kMinNewMapHeight, kMaxNewMapSide, height)) {
        return kExitUsage;
    }
    // createNewMap fills the global gDocument, which is then encoded; a false result is reported
    // as lack of memory.
    if (!createNewMap(name, width, height)) {
        return fail(*arguments.output, "not enough memory for the map");
    }
    const std::vector<std::uint8_t> file = encodeMapFile(gDocument);
    return writeOutput(*arguments.output, file.data(), file.size());
}

// Sets the name line of a map file and keeps every other byte.
int runRename(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    std::string name;
    if (!parseMapName(arguments.operands[1], name)) {
        return kExitUsage;
    }
    // The raw bytes are mapped rather than decoded, so renameMapFile rewrites only the name line.
    MappedFile file;
    if (!mapMapFile(mapPath, file)) {
        return kExitFailed;
    }
    const std::vector<std::uint8_t> renamed = renameMapFile(file.data, file.size, name);
    // renamed is its own vector, so the mapping can end before the output replaces the file, which
    // by default is the map itself.
    releaseMapFile(file);
    return writeOutput(arguments.output.value_or(mapPath), renamed.data(), renamed.size());
}
