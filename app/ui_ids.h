#pragma once
// The names the application gives its windows, widgets, canvases, scroll
// areas and key shortcuts when it creates them; the shell reports events
// under these names.

#include "platform/display.h"
#include "shell/event_queue.h"
#include "shell/gui.h"

constexpr WindowId kMainWindow = 1;
constexpr WindowId kNewMapDialog = 2;

// The document view, in the main window: a canvas's events come as those of
// a widget with the canvas's id.
constexpr CanvasId kMapCanvas = 1;
constexpr CanvasId kPaletteCanvas = 2;
constexpr ScrollerId kMapScroller = 1;
constexpr ScrollerId kPaletteScroller = 2;

// The widgets of the new-map dialog.
constexpr WidgetId kNameField = 1;
constexpr WidgetId kWidthSpin = 2;
constexpr WidgetId kHeightSpin = 3;
constexpr WidgetId kOkButton = 4;
constexpr WidgetId kCancelButton = 5;

// The files the main window watches (FileChanged events).
constexpr int kTileSheetWatch = 1;
