#pragma once

#include "platform/shell/canvas_event.h"

void onPaletteCanvasEvent(const CanvasEvent& event);
