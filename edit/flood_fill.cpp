#include "edit/flood_fill.h"

#include <new>
#include <vector>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/stamp.h"
#include "edit/view_refresh.h"

namespace {

// Whether cell (x, y) belongs to the region still to fill: on the map, holding
// `oldTile`, which is not the new tile.
bool inRegion(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    return oldTile != newTile && isOnMap(gDocument, x, y) && gDocument.tiles.at(x, y) == oldTile;
}

// Queues a seed at the start of each run of region cells in `row` between
// columns `left` and `right`, which are on the map.
void queueRuns(std::vector<Cell>& seeds, int left, int right, int row, std::int32_t newTile, std::int32_t oldTile)
{
    if (oldTile == newTile || !isOnMap(gDocument, left, row)) {
        return;
    }
    const std::int32_t* cells = &gDocument.tiles.at(0, row);
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const bool cell = cells[x] == oldTile;
        if (cell && !inRun) {
            seeds.push_back(Cell{x, row});
        }
        inRun = cell;
    }
}

// Replaces the 4-connected region of `oldTile` cells containing (x, y) with
// `newTile` span by span: the run of region cells around a seed in its row is
// changed and drawn at once, from left to right, as the map picture lies in
// memory, then the runs of region cells touching it in the rows above and
// below wait as seeds on a heap stack. No cell is changed or drawn twice, and
// the stack holds at most one seed per run. Returns the cells drawn.
int floodFill(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    int drawn = 0;
    try {
        std::vector<Cell> seeds{Cell{x, y}};
        while (!seeds.empty()) {
            const Cell seed = seeds.back();
            seeds.pop_back();
            if (!inRegion(seed.x, seed.y, newTile, oldTile)) {
                continue;  // filled since it was queued
            }
            int left = seed.x;
            while (inRegion(left - 1, seed.y, newTile, oldTile)) {
                --left;
            }
            int right = seed.x;
            while (inRegion(right + 1, seed.y, newTile, oldTile)) {
                ++right;
            }
            writeTileRun(left, seed.y, right - left + 1, newTile);
            drawn += drawMapCellRun(left, seed.y, right - left + 1);
            queueRuns(seeds, left, right, seed.y + 1, newTile, oldTile);
            queueRuns(seeds, left, right, seed.y - 1, newTile, oldTile);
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
        drawn += drawMapCell(x, y) ? 1 : 0;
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
