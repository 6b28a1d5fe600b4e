#pragma once
// The pen and square tools, run on cells of the map.

void applyPen(int x, int y);
void dragSquare(int x, int y);
void commitSquare();
// Forgets a pending square without writing it (creating or opening a map).
void discardPendingSquare();
