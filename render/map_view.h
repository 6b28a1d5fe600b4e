#pragma once
// viewImage: mapImage enlarged by the zoom, with the grid and the cursor box,
// shown on the map canvas. Refreshes are incremental: only the cells drawn
// since the last refresh and the pixels under the old cursor box are redone
// before the new box is drawn; the result always equals a full rebuild.

#include "document/editor_state.h"
#include "platform/display.h"
#include "platform/image.h"

constexpr Rgb kGridGrey{192, 192, 192};

extern Image gViewImage;

// The canvas that shows the view from now on, by the application's name for
// it; before the first call, refreshes show it nowhere.
void showViewOn(CanvasId canvas);

// Both return false, leaving the canvas as it was, when the view cannot be
// made (too large to allocate); a map without cells has nothing to show and
// gives true.
bool refreshView();
bool refreshViewWithCursor();

// Records that cell (x, y) of gMapImage changed (drawCell calls it).
void markCellChanged(int x, int y);
// The next refresh rebuilds the whole view (new map image, zoom or grid change).
void invalidateView();

// The whole view built from scratch: enlarge, grid, and the cursor box at
// `hover` when `withCursor`. The reference for the incremental refresh.
bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     Cell hover, Image& view);
