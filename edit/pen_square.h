#pragma once
// The pen and square tools, run on cells of the map. Each step returns how
// many cells of the map picture it redrew. They paint the current tile, or
// while a stamp is held its pattern: laid from the stroke's first cell by the
// pen, from the square's first corner by the square.

#include "document/map_document.h"
#include "platform/rect.h"

// The square tool's scratch, made on a drag's first step: `backup`, the map as
// the drag found it; `preview`, the map with the square; `dirty`, every cell
// that a rectangle of the drag has covered, empty when no square is
// pending. Opening or creating a map leaves it alone: a square is pending only
// while the grids have the map's size (and its anchor lies on the map).
struct SquareScratch {
    Rect dirty;
    TileGrid backup;
    TileGrid preview;
};

extern SquareScratch gSquare;

int applyPen(int x, int y);
int dragSquare(int x, int y);
void commitSquare();
// Forgets a pending square without writing it (creating or opening a map).
void discardPendingSquare();
