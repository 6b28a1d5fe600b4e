#pragma once
// The map image: the 1:1 picture of the open map, drawn from its tiles and
// the tile sheet, kept up to date cell by cell. Its callers tell the map view
// which cells they drew (map_view.h).

#include <cstdint>

#include "document/map_document.h"
#include "platform/image.h"

extern Image gMapImage;
extern Image gTileScratch;

// gMapImage becomes (cellsWide * 8) x (cellsHigh * 8), all black, in the
// earlier picture's memory when that is about the size needed; empty when
// the map has no cells, and false, leaving it empty, when the memory cannot be
// had.
bool createMapImage(int cellsWide, int cellsHigh);
// Draws tile tiles(x, y) of the tile sheet into gMapImage; false, drawing
// nothing, for a cell off the grid or a map without a picture.
bool drawCell(const TileGrid& tiles, int x, int y);
// drawCell of the `count` cells from (x, y) rightwards, in one pass over
// their pixel rows; returns the cells drawn.
int drawCellRun(const TileGrid& tiles, int x, int y, int count);
// Draws every cell, in the picture's row order and, for a large map, in bands
// of rows on every core; false when there is no cell or no picture.
bool drawAllCells(const TileGrid& tiles);

// A fresh picture of a whole map, as the editor shows it after opening it.
bool renderMapImage(const MapDocument& document, const Image& tileset, Image& image);
