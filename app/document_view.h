#pragma once
// The document view: status bar, palette area and map area, with the commands
// that need a map.

// The toolbar's height: the document view starts this far down the client
// area, below it.
constexpr int kToolbarHeight = 28;

void closeDocumentView();
void layoutView();
// Opens the view (status bar, palette and map areas, the commands that need a
// map, the tool, zoom and grid of a new view), then draws the palette and
// every cell: what follows every successful New, Open and command-line map.
void showNewDocument();
// The tile sheet changed while the view is open: the palette, at the new
// sheet's size on a new white canvas, and every cell are drawn again; the
// zoom, grid and scroll positions stay.
void showNewTileSheet();
// One notch of the mouse wheel scrolls the map three cells at the current zoom.
void fitMapWheelStep();
// Scrolls the palette the least that shows the current tile's selection box.
void revealCurrentTile();
