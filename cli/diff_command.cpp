// diff: what differs between two maps, for people and for version control:
// the name, the size, and each changed cell. Its exit status is cmp's.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "platform/text.h"

namespace {

constexpr int kDiffSame = 0;
// The same meanings as cmp: 0 for the same maps, 1 for different maps. A failure to read or write
// returns kExitDiffTrouble instead.
constexpr int kDiffDiffer = 1;

// Cells printed without --all.
constexpr std::uint64_t kMaxListedCells = 50;

std::string sizeText(const MapDocument& map)
{
    return std::to_string(map.width) + " x " + std::to_string(map.height);
}

// Appends "x,y: a -> b" for the cells the two grids share that differ, the
// first `limit` of them; returns how many differ.
std::uint64_t listChangedCells(const TileGrid& a, const TileGrid& b, std::uint64_t limit, std::string& out)
{
    // Only the overlap of the two grids is compared. Cells that exist in only one grid are covered
    // by the size line.
    const int width = std::min(a.width, b.width);
    const int height = std::min(a.height, b.height);
    std::uint64_t changed = 0;
    for (int y = 0; y < height; ++y) {
        // Each row pointer uses its own grid's width, because the two grids may have different
        // widths.
        const std::int32_t* rowA = a.cells.data() + static_cast<std::size_t>(y) * a.width;
        const std::int32_t* rowB = b.cells.data() + static_cast<std::size_t>(y) * b.width;
        // Each row is compared whole first, so a row with no changes skips the loop over its
        // cells.
        if (std::memcmp(rowA, rowB, sizeof(std::int32_t) * static_cast<std::size_t>(width)) == 0) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (rowA[x] == rowB[x]) {
                continue;
            }
            // Counting goes on past the limit so that the caller can say how many cells were left
            // out.
            if (changed < limit) {
                out += std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(rowA[x]) + " -> " +
                       std::to_string(rowB[x]) + "\n";
            }
            ++changed;
        }
    }
    return changed;
}

}  // namespace

int runDiff(const Arguments& arguments)
{
    const std::string& pathA = arguments.operands[0];
    const std::string& pathB = arguments.operands[1];
    MapDocument a;
    MapDocument b;
    MapReadInfo info;
    // Both reads share one info, and it is not looked at afterwards. If A fails to read, B is
    // never read.
    if (!readMap(pathA, a, info) || !readMap(pathB, b, info)) {
        return kExitDiffTrouble;
    }
    std::string report;
    if (a.name != b.name) {
        report += "name: " + inQuotes(cp1252ToUtf8(a.name)) + " -> " + inQuotes(cp1252ToUtf8(b.name)) + "\n";
    }
    if (a.width != b.width || a.height != b.height) {
        const int sharedWidth = std::min(a.tiles.width, b.tiles.width);
        const int sharedHeight = std::min(a.tiles.height, b.tiles.height);
        report += "size: " + sizeText(a) + " -> " + sizeText(b) + ", compared on the " +
                  std::to_string(sharedWidth) + " x " + std::to_string(sharedHeight) + " cells both have\n";
    }
    // With --all, the limit is UINT64_MAX, which no count can exceed, so every cell is listed.
    const std::uint64_t limit = arguments.all ? UINT64_MAX : kMaxListedCells;
    const std::uint64_t changed = listChangedCells(a.tiles, b.tiles, limit, report);
    // For example, with 73 changed cells and a limit of 50, fifty cells are listed, followed by
    // "and 23 more".
    if (changed > limit) {
        report += "and " + std::to_string(changed - limit) + " more changed cells (--all lists them)\n";
    }
    // An empty report means the name, the size and every shared cell are equal: exit 0 with no
    // output.
    if (report.empty()) {
        return kDiffSame;
    }
    // The header is added only now, after the empty test, so that identical maps print nothing.
    report.insert(0, pathA + " -> " + pathB + ":\n");
    // A report that cannot be written is a failure, with status 2, not a difference.
    if (writeOutput(kStandardStreamName, report) != kExitDone) {
        return kExitDiffTrouble;
    }
    return kDiffDiffer;
}
