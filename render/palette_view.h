#pragma once
// The tile palette: the tile sheet enlarged 3 times, with the selection box on
// the current tile, drawn onto what the palette canvas already shows.

#include <cstdint>

#include "platform/display.h"
#include "platform/image.h"

constexpr int kPaletteScale = 3;

extern Image gPaletteImage;
// What the palette canvas shows; white when the canvas is created.
extern Image gPaletteSurface;

// A new white surface the size of the palette canvas (3 x the sheet), or
// none; drawPalette shows it on `canvas` (the application's name for it).
void createPaletteSurface(CanvasId canvas, int width, int height);
void releasePaletteSurface();
// Draws the sheet onto the surface with the selection box on `currentTile`
// and shows it.
void drawPalette(std::int32_t currentTile);
