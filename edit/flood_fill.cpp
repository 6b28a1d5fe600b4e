#include "edit/flood_fill.h"

#include <new>
#include <vector>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "render/map_image.h"
#include "render/map_view.h"

namespace {

// Changes and draws one cell of the region; false when it is not part of it.
bool fillCell(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    if (!isOnMap(gDocument, x, y)) {
        return false;
    }
    std::int32_t& tile = gDocument.tiles.at(x, y);
    if (tile != oldTile || tile == newTile) {
        return false;
    }
    tile = newTile;
    drawCell(x, y);
    return true;
}

// Replaces the 4-connected region of `oldTile` cells containing (x, y) with
// `newTile`, drawing each changed cell once; no recursion. Each cell is
// changed when it is first reached, before it waits on the heap stack for its
// neighbours to be visited, so no cell is changed or drawn twice and the stack
// never holds more cells than the region.
void floodFill(int x, int y, std::int32_t newTile, std::int32_t oldTile)
{
    if (!fillCell(x, y, newTile, oldTile)) {
        return;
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
                if (fillCell(next.x, next.y, newTile, oldTile)) {
                    pending.push_back(next);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The region stays partly filled; every cell changed so far is drawn.
    }
}

}  // namespace

void applyFill(int x, int y)
{
    if (isOnMap(gDocument, x, y)) {
        floodFill(x, y, gEditor.currentTile, gDocument.tiles.at(x, y));
    }
    refreshViewWithCursor();
}
