/*
 * Maps the cells of the window to slots of the ring and keeps per-slot change flags. The list of
 * flagged cells makes clearing cost only as much as the flags that are set.
 */
#include "render/cell_ring.h"

#include <new>

namespace {

// The slot of the cell `at` of a window starting at `first` in slot
// `firstSlot`, of `slots`: the window is never wider than the slots.
int slotAlong(int at, int first, int firstSlot, int slots)
{
    // One wrap is enough because the window is never wider than the slots: with 5 slots and a
    // window starting at cell 7 in slot 2, cell 10 gets slot 10 - 7 + 2 = 5, which wraps to 0.
    const int slot = at - first + firstSlot;
    return slot < slots ? slot : slot - slots;
}

std::size_t flagIndex(const CellRing& ring, int x, int y)
{
    const Cell slot = slotOf(ring, x, y);
    return static_cast<std::size_t>(slot.y) * ring.slotsWide + slot.x;
}

}  // namespace

void placeWindow(CellRing& ring, Rect cells)
{
    ring.window = cells;
    if (!isEmpty(cells)) {
        // Cell 7 with 5 slots gets slot 2, so each cell's slot is its cell number mod slots, which
        // matches the ring's wrap of view pixels.
        ring.windowSlot = Cell{cells.x % ring.slotsWide, cells.y % ring.slotsHigh};
    }
}

Cell slotOf(const CellRing& ring, int x, int y)
{
    return Cell{slotAlong(x, ring.window.x, ring.windowSlot.x, ring.slotsWide),
                slotAlong(y, ring.window.y, ring.windowSlot.y, ring.slotsHigh)};
}

bool isChanged(const CellRing& ring, int x, int y)
{
    return ring.changed[flagIndex(ring, x, y)] != 0;
}

bool flagChanged(CellRing& ring, int x, int y)
{
    std::uint8_t& flag = ring.changed[flagIndex(ring, x, y)];
    // The flag keeps a cell from being listed twice in changedCells.
    if (flag != 0) {
        return false;
    }
    flag = 1;
    ring.changedCells.push_back(Cell{x, y});
    return true;
}

void clearChanges(CellRing& ring)
{
    for (const Cell& cell : ring.changedCells) {
        ring.changed[flagIndex(ring, cell.x, cell.y)] = 0;
    }
    ring.changedCells.clear();
}

void clearChangesOutside(CellRing& ring, Rect cells)
{
    // flagIndex works from the current window, so this has to run before the window moves.
    auto outside = [&](const Cell& cell) {
        if (contains(cells, cell.x, cell.y)) {
            return false;
        }
        ring.changed[flagIndex(ring, cell.x, cell.y)] = 0;
        return true;
    };
    std::erase_if(ring.changedCells, outside);
}

bool resetChangeFlags(CellRing& ring)
{
    try {
        ring.changed.assign(static_cast<std::size_t>(ring.slotsWide) * ring.slotsHigh, 0);
    } catch (const std::bad_alloc&) {
        // On failure the vector is emptied and its size no longer matches the slots.
        ring.changed.clear();
        return false;
    }
    return true;
}
