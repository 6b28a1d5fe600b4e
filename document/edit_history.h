#pragma once
// The edit history of the open map. Edits write cells through writeTile,
// which records each cell that changes (position, tile before, tile after);
// the cells written between two ends of a step make one step, which undo
// takes back and redo brings back. Time and memory go with the cells an edit
// changed, never with the size of the map. The history also remembers the
// point that matches the map's file, which decides the DocumentState after an
// undo or a redo.

#include <cstddef>
#include <cstdint>

struct CellChange {
    std::uint32_t x : 15;
    std::uint32_t y : 15;
    std::uint32_t startsStep : 1;  // the first change of its step
    std::int32_t before;
    std::int32_t after;
};

// Past this the oldest steps are dropped.
constexpr std::size_t kEditHistoryLimitBytes = std::size_t{64} << 20;

// tiles(x, y) becomes `tile`, recorded in the step being made when the cell
// changes. The first change of a step drops the steps that could have been
// redone. Callers keep (x, y) on the map.
void writeTile(int x, int y, std::int32_t tile);
// writeTile of the `count` cells from (x, y) rightwards, in that order.
void writeTileRun(int x, int y, int count, std::int32_t tile);

// The cells written since the last end make one step; nothing when none
// changed.
void endEditStep();

// Forgets every step: a new, opened or closed map. The map as it is now
// matches its file (or, for a new map, its creation).
void clearEditHistory();

// The map as it is now matches its file: a successful save.
void markHistorySaved();

// The changes of one step: editChange(first) to editChange(end - 1).
struct EditStepChanges {
    std::size_t first = 0;
    std::size_t end = 0;
    bool empty() const { return first == end; }
};

// Takes back the last step, or brings back the last one taken back: its cells
// are written, and the DocumentState becomes Saved when the map is then back
// at the point that matches its file and Modified anywhere else. Returns the
// step's changes, for the caller to redraw those cells; none when there is no
// step to take, or no map.
EditStepChanges undoEditStep();
EditStepChanges redoEditStep();
// One change of a step just taken back or brought back, until the history
// changes again.
const CellChange& editChange(std::size_t index);

// Grows each time the map's cells change (an edit, an undo, a redo) and each
// time the history is cleared (a new, opened or closed map): who remembers it
// can tell later whether the map changed since.
std::uint64_t mapChangeCount();
// mapChangeCount as it was at the last change of a cell of row `y`, or at the
// last clear of the history when that came later: a copy of the cells made
// when the count was N differs from the map only in the rows whose count here
// is above N.
std::uint64_t rowChangeCount(int y);

// The bytes the history holds, which its limit bounds.
std::size_t editHistoryBytes();
