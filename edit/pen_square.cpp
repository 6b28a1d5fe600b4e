#include "edit/pen_square.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/stamp.h"
#include "edit/view_refresh.h"

SquareScratch gSquare;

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
           sameSize(gSquare.backup, gDocument.tiles) && sameSize(gSquare.preview, gDocument.tiles);
}

}  // namespace

int applyPen(int x, int y)
{
    if (!isOnMap(gDocument, x, y)) {
        return 0;
    }
    writeTile(x, y, paintTileAt(x, y, gEditor.strokeOrigin));
    const bool drawn = drawMapCell(x, y);
    showMapView(true);
    return drawn ? 1 : 0;
}

// One preview step. The drag's first step copies the map into `backup` and
// `preview`; from then on nothing writes the map until the square is
// committed, so `preview` differs from it only inside the dirty rectangle, and
// each step redoes just that rectangle. The map itself is never written here:
// the picture shows `preview` because the two grids trade places while its
// cells are drawn (drawMapCell draws `tiles`).
int dragSquare(int x, int y)
{
    MapDocument& map = gDocument;
    if (!isOnMap(map, x, y)) {
        return 0;
    }
    Rect& dirty = gSquare.dirty;
    if (!squarePending()) {
        // Without the memory for the scratch grids no square starts.
        try {
            copyGrid(map.tiles, gSquare.backup);
            copyGrid(map.tiles, gSquare.preview);
        } catch (const std::bad_alloc&) {
            gSquare = SquareScratch{};
            return 0;
        }
        gEditor.squareAnchor = Cell{x, y};
        dirty = Rect{x, y, 1, 1};
    }
    const Cell anchor = gEditor.squareAnchor;
    const Rect square{std::min(anchor.x, x), std::min(anchor.y, y), std::abs(anchor.x - x) + 1,
                      std::abs(anchor.y - y) + 1};
    dirty = boundingRect(dirty, square);

    for (int cx = dirty.x; cx < dirty.x + dirty.width; ++cx) {
        for (int cy = dirty.y; cy < dirty.y + dirty.height; ++cy) {
            gSquare.preview.at(cx, cy) = contains(square, cx, cy) ? paintTileAt(cx, cy, anchor) : map.tiles.at(cx, cy);
        }
    }
    std::swap(map.tiles, gSquare.preview);
    int drawn = 0;
    for (int cx = dirty.x; cx < dirty.x + dirty.width; ++cx) {
        for (int cy = dirty.y; cy < dirty.y + dirty.height; ++cy) {
            drawn += drawMapCell(cx, cy) ? 1 : 0;
        }
    }
    std::swap(map.tiles, gSquare.preview);
    showMapView(true);
    return drawn;
}

// Writes the pending square into the map. Outside the dirty rectangle `preview`
// equals `tiles`, so writing that rectangle is copying the whole grid.
void commitSquare()
{
    const bool pending = squarePending();
    const Rect dirty = gSquare.dirty;
    gEditor.squareAnchor = kNoSquareAnchor;
    gSquare.dirty = Rect{};
    if (!pending || isEmpty(dirty) || !isOnMap(gDocument, dirty.x, dirty.y) ||
        !isOnMap(gDocument, dirty.x + dirty.width - 1, dirty.y + dirty.height - 1)) {
        return;
    }
    for (int x = dirty.x; x < dirty.x + dirty.width; ++x) {
        for (int y = dirty.y; y < dirty.y + dirty.height; ++y) {
            writeTile(x, y, gSquare.preview.at(x, y));
        }
    }
}

void discardPendingSquare()
{
    gEditor.squareAnchor = kNoSquareAnchor;
    gSquare.dirty = Rect{};
}
