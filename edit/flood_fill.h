#pragma once

#include <cstdint>

void applyFill(int x, int y);
// Replaces the 4-connected region of `oldTile` cells containing (x, y) with
// `newTile`, drawing each changed cell once; no recursion.
void floodFill(int x, int y, std::int32_t newTile, std::int32_t oldTile);
