#pragma once
// The map image and the map view kept up to date with the open map and the
// editor's state: the cells drawn told to the view, the view's record filled
// from the editor, and the message when the view cannot be made.

#include <optional>

#include "platform/rect.h"
#include "render/map_view.h"

// The record the map view is made from: the map image, the editor's zoom and
// grid, the cursor box around the cells `box` (none: no box) and the visible
// part of the map canvas.
ViewInput mapViewInput(std::optional<Rect> box = std::nullopt);
// The cursor box's cells on the hovered cell.
Rect hoverBox();

// The map image for the open map's size, all black, made anew by the next
// refresh; false when it cannot be had (createMapImage).
bool createMapPicture();
// drawCell and drawCellRun of the open map's tiles, the cells drawn told to
// the view.
bool drawMapCell(int x, int y);
int drawMapCellRun(int x, int y, int count);
// Draws every cell of the open map, then makes the view anew and shows it
// without the cursor box; false when it cannot be made.
bool redrawMapPicture();

// Brings the map view up to date and shows it, with the cursor box on the
// hovered cell when `withCursor`; false when it cannot be made (too large to
// allocate), which is then reported, once until a view shows again, as a
// zoom that cannot be shown is.
bool showMapView(bool withCursor);
// The same with the cursor box's outlines around the whole of the cells `box`.
bool showMapViewWithBox(Rect box);

// messageBox("CreateImage() error", "Can't show the map at this zoom."): the
// map's picture or its view at this zoom cannot be made.
void reportMapViewFailure();
