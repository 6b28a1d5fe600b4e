#pragma once
// The map view as a whole, built from scratch: the reference that the
// editor's view, made only for its window and refreshed piece by piece, is
// checked against by tests, benchmarks and fuzzers. Linked by them only.

#include "document/editor_state.h"
#include "platform/image.h"

// Enlarge, grid, and the cursor box around the cells `box` (a cell at
// `hover`) when `withCursor`.
bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor, Cell hover, Image& view);
bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor, Rect box, Image& view);

// `out` becomes the canvas pixels `rect` as a canvas shows them after
// presentCanvas(image, area) of an image without alpha: the image's pixels
// inside `area`, wrapped, white outside it.
bool cutCanvasPicture(const Image& image, Rect area, Rect rect, Image& out);
