#pragma once
// The map view: mapImage enlarged by the zoom, with the grid and the cursor
// box, shown on the map canvas. The canvas has the whole view's size, but only
// the cells that the screen shows of it, and a margin of one cell around
// them, are made: gViewImage holds them wrapped around its edges (see
// presentCanvas), so that a scroll makes only the cells that come into view
// and moves none. Refreshes are incremental: only the cells drawn since the
// last refresh and the pixels under the old cursor box are redone before the
// new box is drawn; what the canvas shows always equals the same part of a
// full rebuild (composeFullView).

#include "document/editor_state.h"
#include "platform/display.h"
#include "platform/image.h"

constexpr Rgb kGridGrey{192, 192, 192};

// The cells of the view made so far, wrapped: view pixel (x, y) of
// shownViewArea() is pixel (x mod width, y mod height).
extern Image gViewImage;

// The canvas that shows the view from now on, by the application's name for
// it; before the first call, refreshes show it nowhere and make the whole view.
// The view then follows that canvas's visible part as the shell reports it.
void showViewOn(CanvasId canvas);

// The cells a cursor box goes around: `width` x `height` cells from `corner`.
struct CellBox {
    Cell corner;
    int width = 1;
    int height = 1;
};

// All three return false, leaving the canvas as it was, when the view's
// visible part cannot be made (too large to allocate); a map without cells
// has nothing to show and gives true. The cursor box goes around hoverCell,
// the outlines of refreshViewWithBox around the whole of `box`.
bool refreshView();
bool refreshViewWithCursor();
bool refreshViewWithBox(const CellBox& box);

// Records that cell (x, y) of gMapImage changed (drawCell calls it); the next
// refresh redraws it where it is in view.
void markCellChanged(int x, int y);
// The next refresh rebuilds the whole visible part (new map image, zoom or grid change).
void invalidateView();

// The view pixels that gViewImage holds, as last shown on the canvas.
PixelRect shownViewArea();

// The whole view built from scratch: enlarge, grid, and the cursor box at
// `hover` (around `box`) when `withCursor`. The reference for the incremental
// refresh.
bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     Cell hover, Image& view);
bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     const CellBox& box, Image& view);
