#pragma once

#include "shell/canvas_event.h"

// A left click selects the tile of its row, which ends a stamp held.

void onPaletteCanvasEvent(const CanvasEvent& event);
