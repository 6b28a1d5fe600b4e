#pragma once

#include <cstdint>

// Fills the region of (x, y) with the current tile; returns how many cells of
// the map picture it redrew.
int applyFill(int x, int y);
