#include "edit/flood_fill.h"

#include <new>
#include <vector>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/stamp.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"

namespace {

// Changes and draws one cell of the region, counting it in `drawn`; false
// when it is not part of the region.
bool fillCell(int x, int y, std::int32_t newTile, std::int32_t oldTile, int& drawn)
{
    if (!isOnMap(gDocument, x, y)) {
        return false;
    }
    const std::int32_t tile = gDocument.tiles.at(x, y);
    if (tile != oldTile || tile == newTile) {
        return false;
    }
    writeTile(x, y, newTile);
    drawn += drawCell(x, y) ? 1 : 0;
    return true;
}

// Replaces the 4-connected region of `oldTile` cells containing (x, y) with
// `newTile`, drawing each changed cell once; no recursion. Each cell is
// changed when it is first reached, before it waits on the heap stack for its
// neighbours to be visited, so no cell is changed or drawn twice and the stack
// never holds more cells than the region. Returns the cells drawn.
int floodFill(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    int drawn = 0;
    if (!fillCell(x, y, newTile, oldTile, drawn)) {
        return drawn;
    }
    try {
        std::vector<Cell> pending{Cell{x, y}};
        while (!pending.empty()) {
            const Cell cell = pending.back();
            pending.pop_back();
            const Cell neighbours[4] = {{cell.x + 1, cell.y},
                                        {cell.x - 1, cell.y},
                                        {cell.x, cell.y + 1},
                                        {cell.x, cell.y - 1}};
            for (const Cell& next : neighbours) {
                if (fillCell(next.x, next.y, newTile, oldTile, drawn)) {
                    pending.push_back(next);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The region stays partly filled; every cell changed so far is drawn.
    }
    return drawn;
}

// Writes the stamp's pattern, laid from `origin`, into (x, y) and draws the
// cell when it changed; counts it in `drawn`.
void paintPatternCell(int x, int y, Cell origin, int& drawn)
{
    const std::int32_t tile = paintTileAt(x, y, origin);
    if (gDocument.tiles.at(x, y) != tile) {
        writeTile(x, y, tile);
        drawn += drawCell(x, y) ? 1 : 0;
    }
}

// Fills the 4-connected region of (x, y)'s tile with the stamp's pattern laid
// from `origin`. Cells of the region may keep its tile, so the region is
// found first, each cell marked when reached, and then painted. Returns the
// cells drawn.
int patternFill(int x, int y, Cell origin)
{
    int drawn = 0;
    const std::int32_t oldTile = gDocument.tiles.at(x, y);
    const std::size_t width = static_cast<std::size_t>(gDocument.width);
    try {
        std::vector<std::uint8_t> reached(width * static_cast<std::size_t>(gDocument.height), 0);
        auto reach = [&](int cx, int cy) {
            if (!isOnMap(gDocument, cx, cy) || gDocument.tiles.at(cx, cy) != oldTile) {
                return false;
            }
            std::uint8_t& mark = reached[static_cast<std::size_t>(cy) * width + static_cast<std::size_t>(cx)];
            if (mark != 0) {
                return false;
            }
            mark = 1;
            return true;
        };
        reach(x, y);
        std::vector<Cell> region{Cell{x, y}};
        for (std::size_t next = 0; next < region.size(); ++next) {
            const Cell cell = region[next];
            const Cell neighbours[4] = {{cell.x + 1, cell.y},
                                        {cell.x - 1, cell.y},
                                        {cell.x, cell.y + 1},
                                        {cell.x, cell.y - 1}};
            for (const Cell& neighbour : neighbours) {
                if (reach(neighbour.x, neighbour.y)) {
                    region.push_back(neighbour);
                }
            }
        }
        for (const Cell& cell : region) {
            paintPatternCell(cell.x, cell.y, origin, drawn);
        }
    } catch (const std::bad_alloc&) {
        // Nothing is painted when the region cannot be held.
    }
    return drawn;
}

}  // namespace

int applyFill(int x, int y)
{
    int drawn = 0;
    if (isOnMap(gDocument, x, y)) {
        drawn = stampHeld() ? patternFill(x, y, gEditor.strokeOrigin)
                            : floodFill(x, y, gEditor.currentTile, gDocument.tiles.at(x, y));
    }
    showMapView(true);
    return drawn;
}

int replaceAll(int x, int y)
{
    int drawn = 0;
    if (isOnMap(gDocument, x, y)) {
        const std::int32_t oldTile = gDocument.tiles.at(x, y);
        const Cell corner{0, 0};
        for (int cy = 0; cy < gDocument.height; ++cy) {
            for (int cx = 0; cx < gDocument.width; ++cx) {
                if (gDocument.tiles.at(cx, cy) == oldTile) {
                    paintPatternCell(cx, cy, corner, drawn);
                }
            }
        }
    }
    showMapView(true);
    return drawn;
}
