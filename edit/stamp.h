#pragma once
// Stamps: blocks of cells taken from the map with Shift and a right-button
// drag, which the tools then paint as a repeating pattern instead of the
// current tile, until the stamp is left.

#include <cstdint>

#include "document/editor_state.h"

bool stampHeld();

// The tile that painting puts at (x, y): the current tile, or while a stamp
// is held the stamp's tile at the cell's offset from `origin`, wrapped around
// the stamp's size.
std::int32_t paintTileAt(int x, int y, Cell origin);

// Taking a stamp: the drag begins at a cell of the map, and every event of it
// outlines the rectangle from there to the event's cell clamped to the map;
// the release takes that rectangle. A single cell is a pick: the current tile
// becomes its tile and no stamp is held. Either way the palette shows the
// rectangle's top-left tile.
void beginStampTake(int x, int y);
bool stampTakeActive();
void showStampTake(int x, int y);
void finishStampTake(int x, int y);

// Ends the stamp and any take in progress; true when there was either.
bool leaveStamp();

// The view with the outline where the stamp would land, its top-left at (x, y).
void showStampOutline(int x, int y);

// Lays the whole stamp with its top-left at (x, y), leaving out the cells
// beyond the map, and shows it with its outline; returns the cells redrawn.
int layStamp(int x, int y);
