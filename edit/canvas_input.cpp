#include "edit/canvas_input.h"

#include <algorithm>
#include <string>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/flood_fill.h"
#include "edit/pen_square.h"
#include "edit/stamp.h"
#include "edit/view_refresh.h"
#include "shell/ui.h"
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
    showMapView(false);
}

// The map's name followed by the hovered cell, "name(x, y)".
void updateCellStatus()
{
    setStatusText(gDocument.name + "(" + std::to_string(gEditor.hoverCell.x) + ", " +
                  std::to_string(gEditor.hoverCell.y) + ")");
}

void pickTile(int x, int y)
{
    leaveStamp();
    gEditor.currentTile = gDocument.tiles.at(x, y);
    drawPalette(gEditor.currentTile);
    showMapView(true);
}

// Returns the cells redrawn. The stroke's first step remembers its cell, from
// which a stamp's pattern is laid, and whether Control with Fill makes it
// replace a tile everywhere, which its first step does alone.
int strokeStep(const CanvasEvent& event, int x, int y)
{
    markDocumentEdited();
    updateCellStatus();
    const bool first = !gEditor.strokeActive;
    gEditor.strokeActive = true;
    if (first) {
        gEditor.strokeOrigin = Cell{x, y};
        gEditor.replaceStroke = event.control && gEditor.activeTool == Tool::Fill;
    }
    switch (gEditor.activeTool) {
    case Tool::Pen:
        return first && stampHeld() ? layStamp(x, y) : applyPen(x, y);
    case Tool::Square:
        return dragSquare(x, y);
    case Tool::Fill:
        if (gEditor.replaceStroke) {
            if (first) {
                return replaceAll(x, y);
            }
            showMapView(true);
            return 0;
        }
        return applyFill(x, y);
    }
    return 0;
}

// An event while a stamp is being taken: every event outlines the rectangle,
// the right button's release takes it. The hovered cell keeps to the map.
void stampTakeStep(const CanvasEvent& event, int cellX, int cellY, bool onMap)
{
    if (!onMap) {
        gEditor.hoverCell = kNoHoverCell;
    } else if (event.kind == CanvasEventKind::PointerMove) {
        updateCellStatus();
    }
    if (event.kind != CanvasEventKind::RightUp) {
        showStampTake(cellX, cellY);
        return;
    }
    finishStampTake(cellX, cellY);
    if (onMap && stampHeld()) {
        showStampOutline(cellX, cellY);
    } else {
        showMapView(false);
    }
}

// While a stamp is held, the pointer over the map shows where it would land.
void showHeldStamp(int x, int y)
{
    if (stampHeld()) {
        showStampOutline(x, y);
    }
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

    // A left press gives up a stamp being taken (its release was lost).
    if (stampTakeActive() && event.kind == CanvasEventKind::LeftDown) {
        gEditor.stampTake = kNoStampTake;
    }
    if (stampTakeActive()) {
        stampTakeStep(event, cellX, cellY, onMap);
    } else if (!onMap) {
        endStroke();
    } else if (event.kind == CanvasEventKind::LeftUp) {
        endStroke();
        showHeldStamp(cellX, cellY);
    } else if (event.kind == CanvasEventKind::LeftDown || gEditor.strokeActive) {
        return strokeStep(event, cellX, cellY);
    } else if (event.kind == CanvasEventKind::RightUp) {
        showMapView(false);
    } else if (event.kind == CanvasEventKind::RightDown && event.shift) {
        beginStampTake(cellX, cellY);
    } else if (event.kind == CanvasEventKind::RightDown) {
        pickTile(cellX, cellY);
    } else if (event.kind == CanvasEventKind::PointerMove) {
        updateCellStatus();
        showHeldStamp(cellX, cellY);
    } else if (event.kind == CanvasEventKind::PointerEnter) {
        showHeldStamp(cellX, cellY);
    }
    return 0;
}
