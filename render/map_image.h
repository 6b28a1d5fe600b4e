#pragma once
// mapImage: the 1:1 picture of the open map, kept up to date cell by cell.

#include <cstdint>

#include "document/map_document.h"
#include "platform/image.h"

extern Image gMapImage;
extern Image gTileScratch;

// gMapImage becomes (width * 8) x (height * 8), all black; empty when the map
// has no cells or the memory cannot be had.
void createMapImage();
// Draws tiles(x, y) into gMapImage; cells off the map are ignored.
void drawCell(int x, int y);
// Draws every cell, then refreshView().
void redrawAllCells();
// How many cells drawCell has drawn since the program started; lets tests and
// benchmarks check that an edit redraws only what it changed.
std::uint64_t drawnCellCount();

// A fresh picture of a whole map, as the editor shows it after opening it.
bool renderMapImage(const MapDocument& document, const Image& tileset, Image& image);
