#pragma once

#include <cstdint>

// Fills the region of (x, y) with the current tile, or while a stamp is held
// with its pattern laid from the stroke's first cell; returns how many cells
// of the map picture it redrew.
int applyFill(int x, int y);
// Every cell of the map that holds the tile of (x, y), connected or not,
// takes the current tile, or the stamp's pattern laid from the map's top-left
// cell; returns the cells redrawn. Both show the view with the cursor box.
int replaceAll(int x, int y);
