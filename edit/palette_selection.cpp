/*
 * A left click inside the palette makes the clicked row's tile the current tile and drops any
 * stamp.
 */
#include "edit/palette_selection.h"

#include "document/editor_state.h"
#include "edit/stamp.h"
#include "render/palette_view.h"
#include "render/tileset.h"

void onPaletteCanvasEvent(const CanvasEvent& event)
{
    // Each row is one tile edge scaled by kPaletteScale, so the row number is the tile.
    const int row = event.y / (kTileSize * kPaletteScale);  // truncates toward zero
    if (event.kind == CanvasEventKind::LeftClick && gEditor.pointerInside) {
        leaveStamp();
        gEditor.currentTile = row;
        drawPalette(gEditor.currentTile);
    }
}
