#include "edit/pen_square.h"

#include <algorithm>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"

namespace {

bool sameSize(const TileGrid& a, const TileGrid& b)
{
    return a.width == b.width && a.height == b.height;
}

// A square is pending while its anchor lies on the map and the scratch grids
// match the map; an anchor left over from another map starts a new drag.
bool squarePending()
{
    const Cell anchor = gEditor.squareAnchor;
    return anchor != kNoSquareAnchor && isOnMap(gDocument, anchor.x, anchor.y) &&
           sameSize(gDocument.backup, gDocument.tiles) &&
           sameSize(gDocument.preview, gDocument.tiles);
}

// Copies the cells of the inclusive rectangle from `source` into `target`.
void copyCells(const TileGrid& source, TileGrid& target, const CellRect& rect)
{
    for (int x = rect.xMin; x <= rect.xMax; ++x) {
        for (int y = rect.yMin; y <= rect.yMax; ++y) {
            target.at(x, y) = source.at(x, y);
        }
    }
}

}  // namespace

int applyPen(int x, int y)
{
    if (!isOnMap(gDocument, x, y)) {
        return 0;
    }
    gDocument.tiles.at(x, y) = gEditor.currentTile;
    const bool drawn = drawCell(x, y);
    showMapView(true);
    return drawn ? 1 : 0;
}

// One preview step. The drag's first step copies the map into `backup` and
// `preview`; from then on nothing but square steps writes the map until the
// square is committed, so each step needs to touch only the cells of
// squareDirtyRect to leave `tiles`, `backup` and `preview` as whole-grid
// copies would.
int dragSquare(int x, int y)
{
    MapDocument& map = gDocument;
    if (!isOnMap(map, x, y)) {
        return 0;
    }
    CellRect& dirty = map.squareDirtyRect;
    if (!squarePending()) {
        gEditor.squareAnchor = Cell{x, y};
        dirty = CellRect{x, x, y, y};
        copyGrid(map.tiles, map.backup);
        copyGrid(map.tiles, map.preview);
    }
    const Cell anchor = gEditor.squareAnchor;
    const CellRect square{std::min(anchor.x, x), std::max(anchor.x, x), std::min(anchor.y, y),
                          std::max(anchor.y, y)};
    dirty.xMin = std::min(dirty.xMin, square.xMin);
    dirty.yMin = std::min(dirty.yMin, square.yMin);
    dirty.xMax = std::max(dirty.xMax, square.xMax);
    dirty.yMax = std::max(dirty.yMax, square.yMax);

    for (int cx = square.xMin; cx <= square.xMax; ++cx) {
        for (int cy = square.yMin; cy <= square.yMax; ++cy) {
            map.tiles.at(cx, cy) = gEditor.currentTile;
        }
    }
    int drawn = 0;
    for (int cx = dirty.xMin; cx <= dirty.xMax; ++cx) {
        for (int cy = dirty.yMin; cy <= dirty.yMax; ++cy) {
            drawn += drawCell(cx, cy) ? 1 : 0;
        }
    }
    showMapView(true);
    copyCells(map.tiles, map.preview, dirty);
    copyCells(map.backup, map.tiles, square);
    return drawn;
}

// Writes the pending square into the map. Outside squareDirtyRect `preview`
// equals `tiles`, so copying that rectangle is copying the whole grid.
void commitSquare()
{
    const bool pending = squarePending();
    const CellRect dirty = gDocument.squareDirtyRect;
    gEditor.squareAnchor = kNoSquareAnchor;
    gDocument.squareDirtyRect = CellRect{};
    if (pending && isOnMap(gDocument, dirty.xMin, dirty.yMin) &&
        isOnMap(gDocument, dirty.xMax, dirty.yMax)) {
        copyCells(gDocument.preview, gDocument.tiles, dirty);
    }
}

void discardPendingSquare()
{
    gEditor.squareAnchor = kNoSquareAnchor;
    gDocument.squareDirtyRect = CellRect{};
}
