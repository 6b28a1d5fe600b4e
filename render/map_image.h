#pragma once
// mapImage: the 1:1 picture of the open map, kept up to date cell by cell.

#include <cstdint>

#include "document/map_document.h"
#include "platform/image.h"

extern Image gMapImage;
extern Image gTileScratch;

// gMapImage becomes (width * 8) x (height * 8), all black, in the earlier
// picture's memory when that is about the size needed; empty when the map has
// no cells, and false, leaving it empty, when the memory cannot be had.
bool createMapImage();
// Draws tiles(x, y) into gMapImage; false, drawing nothing, for a cell off
// the map or a map without a picture.
bool drawCell(int x, int y);
// drawCell of the `count` cells from (x, y) rightwards, in one pass over
// their pixel rows; returns the cells drawn.
int drawCellRun(int x, int y, int count);
// Draws every cell, in the picture's row order and, for a large map, in bands
// of rows on every core; then refreshView(), and its result.
bool redrawAllCells();

// A fresh picture of a whole map, as the editor shows it after opening it.
bool renderMapImage(const MapDocument& document, const Image& tileset, Image& image);
