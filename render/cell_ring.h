#pragma once
// The ring: an image that holds the view of a window of map cells wrapped
// around its edges, so that moving the window makes only the cells that come
// into it and moves no pixel. View pixel (x, y) of the window is ring pixel
// (x mod width, y mod height); each cell has its slot, a cell-sized square of
// the ring. The ring also flags the cells of the window that changed since
// they were made. Words as in map_view.h.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/editor_state.h"
#include "platform/image.h"

struct CellRing {
    Image image;
    int slotsWide = 0;  // cells the ring has room for
    int slotsHigh = 0;
    Rect window;      // the map cells it holds, never more than its slots
    Cell windowSlot;  // the slot that holds the window's top-left cell
    std::vector<std::uint8_t> changed;  // per slot, row after row: 1 when its cell changed
    std::vector<Cell> changedCells;     // the map cells flagged in `changed`
};

// The ring holds `cells` from now on: their top-left cell keeps the slot it
// has as long as it stays in the window (an empty window keeps the slots).
void placeWindow(CellRing& ring, Rect cells);

// The slot of cell (x, y) of the window.
Cell slotOf(const CellRing& ring, int x, int y);

// Whether cell (x, y) of the window is flagged as changed.
bool isChanged(const CellRing& ring, int x, int y);
// Flags cell (x, y) of the window as changed; false when it was already.
bool flagChanged(CellRing& ring, int x, int y);
// Clears the flags that are set, so that this costs the same on every map size.
void clearChanges(CellRing& ring);
// Clears the flags of the cells outside `cells`.
void clearChangesOutside(CellRing& ring, Rect cells);
// Room for a flag per slot, none of them set; false, with no room, when the
// memory cannot be had.
bool resetChangeFlags(CellRing& ring);

// Calls visit(piece, ringX, ringY) for every part of `rect` that lies in one
// piece of a ring of ringWidth x ringHeight, around whose edges it wraps: the
// piece's top-left is at (ringX, ringY) of the ring. `rect` and the ring are
// in the same unit (view pixels, or map image pixels of a ring at zoom 1) and
// `rect` lies at x, y >= 0.
template <typename Visit>
void forEachRingPiece(Rect rect, int ringWidth, int ringHeight, Visit visit)
{
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    for (int y = rect.y; y < bottom;) {
        const int ringY = y < ringHeight ? y : y % ringHeight;
        const int rows = std::min(ringHeight - ringY, bottom - y);
        for (int x = rect.x; x < right;) {
            const int ringX = x < ringWidth ? x : x % ringWidth;
            const int columns = std::min(ringWidth - ringX, right - x);
            visit(Rect{x, y, columns, rows}, ringX, ringY);
            x += columns;
        }
        y += rows;
    }
}
