#pragma once
// The pen and square tools, run on cells of the map. Each step returns how
// many cells of the map picture it redrew. They paint the current tile, or
// while a stamp is held its pattern: laid from the stroke's first cell by the
// pen, from the square's first corner by the square.

int applyPen(int x, int y);
int dragSquare(int x, int y);
void commitSquare();
// Forgets a pending square without writing it (creating or opening a map).
void discardPendingSquare();
