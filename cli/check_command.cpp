// check: what a game build of a map would get wrong, as a report on standard
// output; exit 1 when there is anything to report.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "document/binary_export.h"
#include "platform/text.h"
#include "render/tileset.h"

namespace {

// What check found: the first cells, the count per kind and the other faults.
struct CheckReport {
    // At most kMaxListedCells lines are kept, but the counters go on past that limit, so the
    // totals cover every cell.
    std::vector<std::string> cellLines;  // "x,y: value", the first kMaxListedCells
    std::uint64_t notAByte = 0;
    std::uint64_t notATile = 0;
    std::vector<std::string> faults;
};

constexpr std::size_t kMaxListedCells = 20;

// tileCount is empty when no sheet was given, and then no cell counts as notATile. A cell that
// fails both tests is added to both totals but listed only once.
void checkCells(const MapDocument& document, std::optional<std::int64_t> tileCount, CheckReport& report)
{
    const TileGrid& tiles = document.tiles;
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            const std::int32_t value = tiles.at(x, y);
            const bool notAByte = !fitsInByte(value);
            // With 20 tiles, values 0 to 19 pass, while 20 or -1 are counted.
            const bool notATile = tileCount && (value < 0 || value >= *tileCount);
            report.notAByte += notAByte ? 1 : 0;
            report.notATile += notATile ? 1 : 0;
            if ((notAByte || notATile) && report.cellLines.size() < kMaxListedCells) {
                report.cellLines.push_back(std::to_string(x) + "," + std::to_string(y) + ": " +
                                           std::to_string(value));
            }
        }
    }
}

}  // namespace

int runCheck(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return kExitFailed;
    }
    std::optional<std::int64_t> tileCount;
    if (arguments.tiles) {
        Image sheet;
        if (!readTileSheet(*arguments.tiles, sheet)) {
            return kExitFailed;
        }
        // Integer division drops a partial band of pixels whose height is less than kTileSize at
        // the bottom of the sheet.
        tileCount = sheet.height / kTileSize;
    }
    CheckReport report;
    checkCells(document, tileCount, report);
    if (!isPlainIdentifier(document.name)) {
        report.faults.push_back("the name " + inQuotes(cp1252ToUtf8(document.name)) +
                                " is not an assembler label (a letter or _ first, then letters, "
                                "digits and _)");
    }
    // These come from readMap. A short file is still read, with its missing cells set to 0, so the
    // check goes on and reports it here.
    if (info.shorterThanAnnounced) {
        report.faults.push_back("the file is shorter than its size says: the missing cells read as 0");
    }
    if (info.longerThanAnnounced) {
        report.faults.push_back("the file holds bytes after its last cell");
    }
    std::string text;
    for (const std::string& line : report.cellLines) {
        text += line + "\n";
    }
    if (report.notAByte > 0) {
        text += "cells outside 0..255 (no .db byte holds them): " + std::to_string(report.notAByte) + "\n";
    }
    if (report.notATile > 0) {
        // Both optionals have values here, because notATile counts only when tileCount is set, and
        // tileCount is set only with --tiles.
        text += "cells naming no tile of " + *arguments.tiles + " (" + std::to_string(*tileCount) +
                " tiles): " + std::to_string(report.notATile) + "\n";
    }
    for (const std::string& fault : report.faults) {
        text += fault + "\n";
    }
    // Empty text means nothing was found: exit 0 with nothing written.
    if (text.empty()) {
        return kExitDone;
    }
    // A report that cannot be written fails as well, with its own line.
    writeOutput(kStandardStreamName, mapPath + ":\n" + text);
    // Something was found, so the status is kExitFailed whether or not the report reached standard
    // output. The status of writeOutput is not used.
    return kExitFailed;
}
