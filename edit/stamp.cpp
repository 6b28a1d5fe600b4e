/*
 * Keeps the stamp, a rectangle of tiles copied from the map, and tells the painting tools which
 * tile goes where. A take starts with beginStampTake, is outlined by showStampTake, and ends with
 * finishStampTake, which copies the box into gEditor.stamp. While a stamp is held, paintTileAt
 * repeats its pattern across the map from an origin; otherwise it returns the current tile.
 */
#include "edit/stamp.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "document/edit_history.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "render/palette_view.h"

namespace {

// The rectangle from the take's first cell to (x, y) clamped to the map.
Rect takenBox(int x, int y)
{
    const Cell anchor = gEditor.stampTake;
    // Clamping keeps the box on the map even when the pointer has moved past its edge.
    const int cx = std::clamp(x, 0, gDocument.width - 1);
    const int cy = std::clamp(y, 0, gDocument.height - 1);
    return Rect{std::min(anchor.x, cx), std::min(anchor.y, cy), std::abs(anchor.x - cx) + 1,
                std::abs(anchor.y - cy) + 1};
}

// The offset of `at` from `origin` wrapped into 0 .. size - 1.
int wrapped(int at, int origin, int size)
{
    // C++ % keeps the dividend's sign, so negative offsets are shifted up. With at 2, origin 3 and
    // size 3, the offset is -1, which becomes 2.
    const int offset = (at - origin) % size;
    return offset < 0 ? offset + size : offset;
}

}  // namespace

bool stampHeld()
{
    return gEditor.stamp.width > 0;
}

std::int32_t paintTileAt(int x, int y, Cell origin)
{
    const Stamp& stamp = gEditor.stamp;
    if (stamp.width <= 0) {
        return gEditor.currentTile;
    }
    const int column = wrapped(x, origin.x, stamp.width);
    const int row = wrapped(y, origin.y, stamp.height);
    return stamp.tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(stamp.width) +
                       static_cast<std::size_t>(column)];
}

void beginStampTake(int x, int y)
{
    gEditor.stampTake = Cell{x, y};
    showStampTake(x, y);
}

bool stampTakeActive()
{
    return gEditor.stampTake != kNoStampTake;
}

void showStampTake(int x, int y)
{
    showMapViewWithBox(takenBox(x, y));
}

void finishStampTake(int x, int y)
{
    const Rect box = takenBox(x, y);
    gEditor.stampTake = kNoStampTake;
    Stamp stamp;
    // A single-cell box leaves the stamp empty, so only the current tile changes.
    if (box.width > 1 || box.height > 1) {
        stamp.width = box.width;
        stamp.height = box.height;
        stamp.tiles.reserve(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
        for (int row = 0; row < box.height; ++row) {
            for (int column = 0; column < box.width; ++column) {
                stamp.tiles.push_back(gDocument.tiles.at(box.x + column, box.y + row));
            }
        }
    }
    gEditor.stamp = std::move(stamp);
    // The box's top-left tile becomes the current tile, with or without a stamp.
    gEditor.currentTile = gDocument.tiles.at(box.x, box.y);
    drawPalette(gEditor.currentTile);
}

bool leaveStamp()
{
    // Tells the caller whether a stamp or a take was actually dropped.
    const bool held = stampHeld() || stampTakeActive();
    gEditor.stamp = Stamp{};
    gEditor.stampTake = kNoStampTake;
    return held;
}

void showStampOutline(int x, int y)
{
    showMapViewWithBox(Rect{x, y, gEditor.stamp.width, gEditor.stamp.height});
}

int layStamp(int x, int y)
{
    const Stamp& stamp = gEditor.stamp;
    int drawn = 0;
    for (int row = 0; row < stamp.height; ++row) {
        for (int column = 0; column < stamp.width; ++column) {
            const int cx = x + column;
            const int cy = y + row;
            // Stamp cells that fall off the map are skipped, so a stamp near an edge is clipped.
            if (!isOnMap(gDocument, cx, cy)) {
                continue;
            }
            writeTile(cx, cy, stamp.tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(stamp.width) +
                                          static_cast<std::size_t>(column)]);
            drawn += drawMapCell(cx, cy) ? 1 : 0;
        }
    }
    showStampOutline(x, y);
    return drawn;
}
