#pragma once
// What the benchmarks start from: the demo tile sheet, a map open in the
// editor's state at a zoom, shown in a map area of the editor's window at its
// default size, pointer events delivered the way the event loop delivers
// them, and a scratch folder for the files they write. There is no UI
// backend: presenting the view only notes the view pixels presented, and the
// status text costs only what the render and edit code do around it.

#include <cstdint>
#include <string>

#include "document/editor_state.h"
#include "platform/rect.h"
#include "shell/canvas_event.h"

// Uniform: tile 0 everywhere; Varied: variedTile; Random: every cell a
// pseudo-random tile of the sheet (the same ones on every run); Scattered:
// half of the cells, chosen pseudo-randomly, hold kScatteredTile, and the
// others tiles above kScatteredTile + 1.
enum class MapContent { Uniform, Varied, Random, Scattered };
constexpr std::int32_t kScatteredTile = 1;

// Reads the demo tile sheet into gTileset; false when it cannot be read.
bool loadDemoTiles();

// The tile a varied map holds at (x, y): neighbours differ, and every tile
// of the demo sheet occurs.
std::int32_t variedTile(int x, int y);

// Makes gDocument a new width x height map with the content given and
// opens it as the editor opens a new map: map image, palette, every cell
// drawn, Pen active; then shows it at `zoom` with the grid as given, the
// map area scrolled to the middle of the map.
bool openBenchMap(int width, int height, MapContent content, int zoom, bool grid);

// The render half of the zoom and grid commands: the view rebuilt at `zoom`
// with the grid as given.
void showView(int zoom, bool grid);

// The map area scrolls by (dx, dy) pixels, as far as its scroll range goes,
// and tells the view; false when it could not move at all.
bool scrollMap(int dx, int dy);

// One map-canvas event at the centre of `cell`, through trackPointerInside
// and onMapCanvasEvent as the event loop passes it; returns the cells it
// redrew.
int sendMapEvent(CanvasEventKind kind, Cell cell);
// The same with the Shift and Control keys held as given.
int sendMapEvent(CanvasEventKind kind, Cell cell, bool shift, bool control);

// The view pixels the map canvas was last given (presentCanvas's `area`).
Rect presentedViewArea();

// Whether the view shown in the map area equals the same part of the view
// built from scratch from gMapImage for the current zoom, grid and hovered cell.
bool viewMatchesFullRebuild(bool withCursor);

// A fresh folder under the system's temporary folder for the files the
// benchmarks write; removeScratchFolder deletes it with everything in it.
bool makeScratchFolder();
const std::string& scratchFolder();
void removeScratchFolder();
