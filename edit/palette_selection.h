#pragma once

#include "platform/canvas_event.h"

void onPaletteCanvasEvent(const CanvasEvent& event);
