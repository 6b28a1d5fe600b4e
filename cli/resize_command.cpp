// resize: a map made wider, narrower, taller or shorter around an anchor, the
// new cells filled with one tile.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"

namespace {

// Where the old cells stay, as a share of the difference in size that goes
// before them: none (west, north), half (centre) or all (east, south).
enum class Share { None, Half, All };

struct Anchor {
    const char* word;
    Share horizontal;
    Share vertical;
};

constexpr Anchor kAnchors[] = {
    {"nw", Share::None, Share::None}, {"n", Share::Half, Share::None}, {"ne", Share::All, Share::None},
    {"w", Share::None, Share::Half},  {"c", Share::Half, Share::Half}, {"e", Share::All, Share::Half},
    {"sw", Share::None, Share::All},  {"s", Share::Half, Share::All},  {"se", Share::All, Share::All},
};

// How far the old cells move along one side. Half of an odd difference is
// rounded toward zero, so the extra row or column, added or removed, is at
// the bottom or right.
int offsetFor(Share share, int difference)
{
    switch (share) {
    case Share::None:
        return 0;
    case Share::Half:
        return difference / 2;
    case Share::All:
        return difference;
    }
    return 0;
}

}  // namespace

int runResize(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    int width = 0;
    int height = 0;
    if (!parseSide(arguments.operands[1], "width", 1, kMaxMapSide, width) ||
        !parseSide(arguments.operands[2], "height", 1, kMaxMapSide, height)) {
        return kExitUsage;
    }
    const Anchor* anchor = &kAnchors[0];
    if (arguments.anchor) {
        anchor = nullptr;
        for (const Anchor& candidate : kAnchors) {
            if (*arguments.anchor == candidate.word) {
                anchor = &candidate;
            }
        }
        if (anchor == nullptr) {
            return usageError("--anchor " + inQuotes(*arguments.anchor) +
                              " is not one of nw, n, ne, w, c, e, sw, s, se");
        }
    }
    std::int32_t fill = 0;
    if (arguments.fill && !parseTile(*arguments.fill, "--fill", fill)) {
        return kExitUsage;
    }
    MapDocument document;
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return kExitFailed;
    }
    // A map whose size gives it no cells has nothing to keep.
    const TileGrid& old = document.tiles;
    const int oldWidth = old.cells.empty() ? 0 : old.width;
    const int oldHeight = old.cells.empty() ? 0 : old.height;
    const int dx = offsetFor(anchor->horizontal, width - oldWidth);
    const int dy = offsetFor(anchor->vertical, height - oldHeight);

    MapDocument resized;
    resized.name = document.name;
    resized.width = width;
    resized.height = height;
    if (!makeZeroGrid(resized.tiles, width, height)) {
        return fail(mapPath, "not enough memory for the map");
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int oldX = x - dx;
            const int oldY = y - dy;
            const bool kept = oldX >= 0 && oldX < oldWidth && oldY >= 0 && oldY < oldHeight;
            resized.tiles.at(x, y) = kept ? old.at(oldX, oldY) : fill;
        }
    }
    const std::vector<std::uint8_t> file = encodeMapFile(resized);
    return writeOutput(arguments.output.value_or(mapPath), file.data(), file.size());
}
