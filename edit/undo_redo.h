#pragma once
// Undo and redo of the edits: the cells of one step of the edit history are
// written back and redrawn through the same incremental drawing the tools
// use. Each returns how many cells of the map picture it redrew (0 when there
// was no step to take).

int undoEdit();
int redoEdit();
