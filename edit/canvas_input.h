#pragma once
// Pointer input on the map canvas: cell mapping, strokes, picking, the cell in
// the status bar.

#include "shell/canvas_event.h"

void trackPointerInside(const CanvasEvent& event);
// Returns how many cells of the map picture the event redrew.
int onMapCanvasEvent(const CanvasEvent& event);
