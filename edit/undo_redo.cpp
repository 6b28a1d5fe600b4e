#include "edit/undo_redo.h"

#include "document/edit_history.h"
#include "render/map_image.h"
#include "render/map_view.h"

namespace {

// Draws the cells a step changed and shows the view without the cursor box;
// nothing when no step was taken.
int showChangedCells(EditStepChanges changes)
{
    if (changes.empty()) {
        return 0;
    }
    int drawn = 0;
    for (std::size_t i = changes.first; i < changes.end; ++i) {
        const CellChange& change = editChange(i);
        drawn += drawCell(static_cast<int>(change.x), static_cast<int>(change.y)) ? 1 : 0;
    }
    refreshView();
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
