#pragma once
// The map view, refreshed as the map, the zoom, the grid, the cursor box and
// the scroll change. Its words, used with these meanings only:
// - map image: the 1:1 picture of the map, 8 x 8 map image pixels a cell.
// - view: the map image enlarged by the zoom, with the grid and the cursor
//   box; measured in view pixels. The map canvas has the view's size.
// - visible part: the view pixels the screen shows of the canvas.
// - window: the cells the visible part touches and a margin of one cell
//   around them, inside the map: the only cells made.
// - ring: the image that holds the window's view wrapped around its edges
//   (cell_ring.h); each cell of the window has its slot there.
// - made: enlarged from the map image into the ring, grid included.
// - changed: the view pixels a refresh made or drew over, handed to the
//   canvas with the window.
// - cursor box: the three outlines around one or more cells.
// A scroll makes only the cells that come into the window, in the slots
// those leaving it free. A refresh makes the cells drawn since the last one
// and those under the old cursor box, then draws the new box; the zoom, the
// grid or a new map image make the window anew. The canvas always shows what
// a full rebuild of the view would show there.
//
// The modules: view_pixels (the pixels, without state), cell_ring (the ring,
// its slots and change flags) and this one (following the scroll, what a
// refresh makes again, the cursor box), which owns the one ring.

#include <optional>

#include "platform/display.h"
#include "platform/image.h"
#include "render/cell_ring.h"

// What the view is made from; the caller fills it from the editor's state.
struct ViewInput {
    // The map image (24-bit). While the view shows it, it stays alive and its
    // changes are told through markCellChanged or invalidateView.
    const Image* mapImage = nullptr;
    int zoom = 1;
    bool grid = false;
    std::optional<Rect> cursorBox;  // the cells the cursor box goes around; none: no box
    Rect visible = kWholeCanvas;    // the visible part
};

// The view's ring, which the view alone writes.
extern const CellRing& gViewRing;

// The canvas that shows the view from now on, by the application's name for
// it; before the first call, refreshes show it nowhere. The view then follows
// that canvas's visible part as the shell reports it, keeping its cursor box.
void showViewOn(CanvasId canvas);
// The visible part of that canvas; kWholeCanvas before showViewOn.
Rect visibleViewPart();

// Brings the view of `input` up to date and shows it; false, leaving the
// canvas as it was, when its window cannot be made (too large to allocate).
// A map image without cells has nothing to show and gives true.
bool refreshView(const ViewInput& input);

// Records that cell (x, y) of the map image changed; the next refresh makes
// it again where it is in the window.
void markCellChanged(int x, int y);
// The next refresh makes the whole window anew (new map image, zoom or grid).
void invalidateView();
// Frees the ring's memory; the next refresh makes the window anew.
void releaseView();
