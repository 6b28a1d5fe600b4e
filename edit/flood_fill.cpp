#include "edit/flood_fill.h"

#include <new>
#include <vector>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"

namespace {

// Whether cell (x, y) belongs to the region still to fill: on the map, holding
// `oldTile`, which is not the new tile.
bool inRegion(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    return oldTile != newTile && isOnMap(gDocument, x, y) && gDocument.tiles.at(x, y) == oldTile;
}

// Queues a seed at the start of each run of region cells in `row` between
// columns `left` and `right`.
void queueRuns(std::vector<Cell>& seeds, int left, int right, int row, std::int32_t newTile, std::int32_t oldTile)
{
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const bool cell = inRegion(x, row, newTile, oldTile);
        if (cell && !inRun) {
            seeds.push_back(Cell{x, row});
        }
        inRun = cell;
    }
}

// Replaces the 4-connected region of `oldTile` cells containing (x, y) with
// `newTile` span by span: the run of region cells around a seed in its row is
// changed and drawn from left to right, as the map picture lies in memory,
// then the runs of region cells touching it in the rows above and below wait
// as seeds on a heap stack. No cell is changed or drawn twice, and the stack
// holds at most one seed per run. Returns the cells drawn.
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
            for (int cx = left; cx <= right; ++cx) {
                writeTile(cx, seed.y, newTile);
                drawn += drawCell(cx, seed.y) ? 1 : 0;
            }
            queueRuns(seeds, left, right, seed.y + 1, newTile, oldTile);
            queueRuns(seeds, left, right, seed.y - 1, newTile, oldTile);
        }
    } catch (const std::bad_alloc&) {
        // The region stays partly filled; every cell changed so far is drawn.
    }
    return drawn;
}

}  // namespace

int applyFill(int x, int y)
{
    int drawn = 0;
    if (isOnMap(gDocument, x, y)) {
        drawn = floodFill(x, y, gEditor.currentTile, gDocument.tiles.at(x, y));
    }
    showMapView(true);
    return drawn;
}
