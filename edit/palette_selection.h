#pragma once

#include "shell/canvas_event.h"

void onPaletteCanvasEvent(const CanvasEvent& event);
