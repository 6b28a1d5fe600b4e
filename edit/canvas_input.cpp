#include "edit/canvas_input.h"

#include <algorithm>
#include <string>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/flood_fill.h"
#include "edit/pen_square.h"
#include "shell/ui.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"

namespace {

// Ends the stroke, and with it the edit's step of the history.
void endStroke()
{
    gEditor.strokeActive = false;
    gEditor.hoverCell = kNoHoverCell;
    if (gEditor.activeTool == Tool::Square && gEditor.squareAnchor != kNoSquareAnchor) {
        commitSquare();
    }
    endEditStep();
    refreshView();
}

// The map's name followed by the hovered cell, "name(x, y)".
void updateCellStatus()
{
    setStatusText(gDocument.name + "(" + std::to_string(gEditor.hoverCell.x) + ", " +
                  std::to_string(gEditor.hoverCell.y) + ")");
}

void pickTile(int x, int y)
{
    gEditor.currentTile = gDocument.tiles.at(x, y);
    drawPalette();
    refreshViewWithCursor();
}

// Returns the cells redrawn.
int strokeStep(int x, int y)
{
    gDocumentState = DocumentState::Modified;
    updateCellStatus();
    gEditor.strokeActive = true;
    switch (gEditor.activeTool) {
    case Tool::Pen:
        return applyPen(x, y);
    case Tool::Square:
        return dragSquare(x, y);
    case Tool::Fill:
        return applyFill(x, y);
    }
    return 0;
}

}  // namespace

void trackPointerInside(const CanvasEvent& event)
{
    if (event.kind == CanvasEventKind::PointerEnter) {
        gEditor.pointerInside = true;
    } else if (event.kind == CanvasEventKind::PointerLeave) {
        gEditor.pointerInside = false;
    }
}

int onMapCanvasEvent(const CanvasEvent& event)
{
    // The zoom is 0 only before the first map is opened, when no map canvas
    // exists; it is held at 1 so that the mapping never divides by zero.
    const int cellEdge = kTileSize * std::max(gEditor.zoom, 1);
    const int cellX = event.x / cellEdge;  // truncates toward zero
    const int cellY = event.y / cellEdge;
    gEditor.hoverCell = Cell{cellX, cellY};
    const bool onMap = gEditor.pointerInside && isOnMap(gDocument, cellX, cellY);

    if (!onMap) {
        endStroke();
    } else if (event.kind == CanvasEventKind::LeftUp) {
        endStroke();
    } else if (event.kind == CanvasEventKind::LeftDown || gEditor.strokeActive) {
        return strokeStep(cellX, cellY);
    } else if (event.kind == CanvasEventKind::RightUp) {
        refreshView();
    } else if (event.kind == CanvasEventKind::RightDown) {
        pickTile(cellX, cellY);
    } else if (event.kind == CanvasEventKind::PointerMove) {
        updateCellStatus();
    }
    return 0;
}
