#include "edit/flood_fill.h"

#include <new>
#include <vector>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "render/map_image.h"
#include "render/map_view.h"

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

}  // namespace

int applyFill(int x, int y)
{
    int drawn = 0;
    if (isOnMap(gDocument, x, y)) {
        drawn = floodFill(x, y, gEditor.currentTile, gDocument.tiles.at(x, y));
    }
    refreshViewWithCursor();
    return drawn;
}
