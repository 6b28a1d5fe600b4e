#include "edit/undo_redo.h"

#include "document/edit_history.h"
#include "edit/view_refresh.h"

namespace {

// Draws the cells a step changed and shows the view without the cursor box;
// nothing when no step was taken. Changes of neighbouring cells of a row, one
// after the other as a fill records them, are drawn as one run.
int showChangedCells(EditStepChanges changes)
{
    if (changes.empty()) {
        return 0;
    }
    int drawn = 0;
    for (std::size_t i = changes.first; i < changes.end;) {
        const CellChange& start = editChange(i);
        std::size_t count = 1;
        while (i + count < changes.end && editChange(i + count).y == start.y &&
               editChange(i + count).x == start.x + count) {
            ++count;
        }
        drawn += drawMapCellRun(static_cast<int>(start.x), static_cast<int>(start.y), static_cast<int>(count));
        i += count;
    }
    showMapView(false);
    return drawn;
}

}  // namespace

int undoEdit()
{
    return showChangedCells(undoEditStep());
}

int redoEdit()
{
    return showChangedCells(redoEditStep());
}
