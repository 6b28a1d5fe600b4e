#pragma once
// Tile sheets made in code, and pixel-by-pixel expectations of the map image,
// the map view and the palette computed straight from the drawing rules,
// without the code under test.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "platform/image.h"
#include "shell/ui.h"

// A sheet in which every pixel has its own colour (never black); with alpha,
// the pixels cycle through alpha 0, 90, 200 and 255.
Image makeSheet(int width, int height, bool alpha, std::uint32_t seed = 1);

// Pixel (x, y) of `image` as R, G, B, A (A 255 without alpha).
std::uint32_t pixelValue(const Image& image, int x, int y);

// Whole-image comparison: size, format and every pixel; names the first
// differing pixel.
::testing::AssertionResult samePixels(const Image& actual, const Image& expected);

// What drawing tile `tile` of `sheet` into cell (x, y) does to `picture`:
// sheet pixel (i, 8 * tile + j), or a transparent black one off the sheet,
// replaces or is blended over picture pixel (8x + i, 8y + j).
void expectTileDrawn(Image& picture, const Image& sheet, std::int64_t tile, int x, int y);

// A black picture of `tiles` with every cell drawn once.
Image expectedMapImage(const TileGrid& tiles, const Image& sheet);

// The map view: every map pixel a zoom x zoom block, the grey grid on the
// first pixel row and column of every cell but those of row and column 0, and
// the cursor box's three outlines at `hover` when `cursor`.
Image expectedView(const Image& mapImage, int zoom, bool grid, bool cursor, Cell hover);

// The view pixels `rect` of expectedView, worked out from the cells around
// them alone, so that the view of a map of any size can be checked part by part.
Image expectedViewPart(const Image& mapImage, int zoom, bool grid, bool cursor, Cell hover, Rect rect);

// `surface` after the sheet, enlarged three times, is drawn over it and the
// selection box is drawn for `tile`.
Image expectedPalette(const Image& surface, const Image& sheet, std::int64_t tile);

// A white image of the given size, as a new canvas is.
Image whiteImage(int width, int height);

// Stands in for the toolkit's canvases: every presentCanvas copies only the
// changed rectangle into a mirror of what the screen shows of that canvas,
// so the mirror shows what a real canvas would. Until scrollMirror, the
// screen shows the whole canvas, as large as the presented area reaches: a
// larger or smaller one (the canvas was resized) keeps the old pixels where
// they fit.
void startCanvasMirror();
void stopCanvasMirror();
// The screen shows `visible` of the canvas from now on, as a scroll area does
// after a scroll or a resize: it keeps what it showed where both lie, tells
// the drawing code (canvasAreaChanged), then paints what came into view from
// the picture presented last.
void scrollMirror(CanvasId canvas, Rect visible);
// What the screen shows of the canvas: the whole canvas, or after scrollMirror
// its visible part.
const Image& mirroredCanvas(CanvasId canvas);
// The canvas pixels `rect` as the picture presented last holds them (white
// outside its area).
Image presentedPicture(CanvasId canvas, Rect rect);
int presentCount(CanvasId canvas);
// The `changed` and the `area` of the last presentCanvas.
Rect lastPresentedRect(CanvasId canvas);
Rect presentedArea(CanvasId canvas);

// How gtest names a rectangle.
void PrintTo(const Rect& rect, std::ostream* out);
