#include "app/document_view.h"

#include "app/command_table.h"
#include "app/ui_ids.h"
#include "document/recovery_keeper.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/pen_square.h"
#include "edit/stamp.h"
#include "edit/view_refresh.h"
#include "shell/gui.h"
#include "shell/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"

namespace {

constexpr int kAreaTop = kToolbarHeight;
constexpr int kPaletteLeft = 1;
constexpr int kPaletteWidth = 44;
constexpr int kMapLeft = 46;
constexpr int kMapRightMargin = 47;
constexpr int kAreaBottomMargin = 72;

// Cells (on the map) or tiles (on the palette) that one notch of the wheel scrolls.
constexpr int kWheelCells = 3;

// Enables or disables, menu items first, every command that needs a map and
// (when `withModified`) those that need unsaved changes too.
void setMapCommandsEnabled(bool enabled, bool withModified)
{
    auto affected = [withModified](const CommandInfo& command) {
        return command.availability == CommandAvailability::WithMap ||
               (withModified && command.availability == CommandAvailability::WithModifiedMap);
    };
    for (const CommandInfo& command : commandTable()) {
        if (affected(command)) {
            setMenuItemEnabled(command.id, enabled);
        }
    }
    for (const CommandInfo& command : commandTable()) {
        if (affected(command)) {
            setToolButtonEnabled(command.id, enabled);
        }
    }
}

// The toolbar and the Grid check mark show the tool, zoom and grid that a new
// view starts with, whatever was pressed before.
void showResetToolState()
{
    setToolButtonPressed(kCommandPen, true);
    setToolButtonPressed(kCommandZoom1, true);
    for (int commandId : {kCommandSquare, kCommandFill, kCommandZoom2, kCommandZoom3, kCommandGrid}) {
        setToolButtonPressed(commandId, false);
    }
    setMenuItemChecked(kCommandGrid, false);
}

// The palette canvas shows the whole tile sheet, enlarged.
int paletteWidth()
{
    return gTileset.width * kPaletteScale;
}

int paletteHeight()
{
    return gTileset.height * kPaletteScale;
}

// The status bar, the palette and map areas and the commands that need a
// map, with the tool, zoom and grid of a new view; false when the map's
// picture cannot be made (the view then shows nothing).
bool openDocumentView()
{
    createStatusBar();
    setStatusText("");
    const bool pictured = createMapPicture();
    setMapCommandsEnabled(true, false);
    showResetToolState();
    gEditor.activeTool = Tool::Pen;
    gEditor.zoom = 1;
    gEditor.gridVisible = 0;
    discardPendingSquare();
    leaveStamp();

    createScroller(kPaletteScroller, kPaletteCanvas, kPaletteLeft, kAreaTop, paletteWidth(),
                   paletteHeight(), false);
    createPaletteSurface(kPaletteCanvas, paletteWidth(), paletteHeight());
    createScroller(kMapScroller, kMapCanvas, kMapLeft, kAreaTop, gMapImage.width, gMapImage.height,
                   true);
    showViewOn(kMapCanvas);
    setScrollerWheelStep(kPaletteScroller, kWheelCells * kTileSize * kPaletteScale);
    fitMapWheelStep();
    layoutView();
    return pictured;
}

}  // namespace

void fitMapWheelStep()
{
    setScrollerWheelStep(kMapScroller, kWheelCells * kTileSize * gEditor.zoom);
}

void revealCurrentTile()
{
    const int edge = kTileSize * kPaletteScale;
    revealCanvasArea(kPaletteScroller, {0, gEditor.currentTile * edge, edge, edge});
}

void closeDocumentView()
{
    destroyStatusBar();
    setMapCommandsEnabled(false, true);
    destroyScroller(kPaletteScroller);
    releasePaletteSurface();
    destroyScroller(kMapScroller);
    closeDocument();
    // The map's changes are discarded, or saved already: its copy goes now,
    // before another map is opened beside it.
    dropRecoveryCopy();
    leaveStamp();
}

void layoutView()
{
    WindowSize client = clientSize();
    int insideHeight = client.height + menuBarHeight();
    int areaHeight = insideHeight - kAreaBottomMargin;
    placeScroller(kPaletteScroller, {kPaletteLeft, kAreaTop, kPaletteWidth, areaHeight});
    placeScroller(kMapScroller, {kMapLeft, kAreaTop, client.width - kMapRightMargin, areaHeight});
}

void showNewTileSheet()
{
    resizeCanvas(kPaletteCanvas, paletteWidth(), paletteHeight());
    createPaletteSurface(kPaletteCanvas, paletteWidth(), paletteHeight());
    drawPalette(gEditor.currentTile);
    if (!redrawMapPicture()) {
        reportMapViewFailure();
    }
}

void showNewDocument()
{
    const bool pictured = openDocumentView();
    drawPalette(gEditor.currentTile);
    if (!redrawMapPicture() || !pictured) {
        reportMapViewFailure();
    }
}
