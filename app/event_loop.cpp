#include "app/event_loop.h"

#include "app/command_ids.h"
#include "app/commands.h"
#include "app/document_view.h"
#include "app/event_loop_steps.h"
#include "app/tile_sheet_watch.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "flows/export_flow.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/recovery_keeper.h"
#include "flows/file_outcome.h"
#include "flows/map_file_flow.h"
#include "edit/canvas_input.h"
#include "edit/palette_selection.h"
#include "edit/stamp.h"
#include "edit/undo_redo.h"
#include "edit/view_refresh.h"
#include "shell/event_queue.h"
#include "shell/gui.h"
#include "shell/ui.h"
#include "flows/screenshot_flow.h"

namespace {

constexpr int kIdleSleepMilliseconds = 10;

// The left button went down on the map and has not come up yet. A command or
// an activation means that it is up (menus and buttons take a release).
bool gLeftHeldOnMap = false;

// Escape also gives up a stamp being taken, and takes its outline off the map.
void leaveStampAndShow()
{
    if (leaveStamp()) {
        showMapView(false);
    }
}

// Runs the command of a menu item, toolbar button or key shortcut.
void dispatchCommand(int commandId)
{
    switch (commandId) {
    case kCommandNew: newMap(); break;
    case kCommandOpen: openMap(); break;
    case kCommandSave: saveCurrentMap(); break;
    case kCommandSaveAs: saveMapAs(); break;
    case kCommandExport: exportCurrentMap(); break;
    case kCommandExportAs: exportMapAs(); break;
    case kCommandClose: closeMap(); break;
    case kCommandQuit: gQuitRequested = true; break;
    case kCommandGrid: toggleGrid(); break;
    case kCommandScreenshot: saveScreenshot(); break;
    case kCommandAbout: showAbout(); break;
    case kCommandPen: selectTool(Tool::Pen); break;
    case kCommandSquare: selectTool(Tool::Square); break;
    case kCommandFill: selectTool(Tool::Fill); break;
    case kCommandZoom1: selectZoom(1); break;
    case kCommandZoom2: selectZoom(2); break;
    case kCommandZoom3: selectZoom(3); break;
    case kCommandUndo: undoEdit(); break;
    case kCommandRedo: redoEdit(); break;
    case kCommandLeaveStamp: leaveStampAndShow(); break;
    default: break;
    }
}

// The command of a key shortcut: only with a map open, and never while the
// left button is held on it (a stroke in progress).
void runKeyCommand(int commandId)
{
    if (gDocumentState == DocumentState::NoMap || gEditor.strokeActive || gLeftHeldOnMap) {
        return;
    }
    dispatchCommand(commandId);
}

// An event of the map canvas. A tile picked from the map is shown on the
// palette; Control with the wheel zooms, except during a stroke, which a
// zoom command could not interrupt either.
void handleMapCanvasEvent(const CanvasEvent& event)
{
    if (event.kind == CanvasEventKind::LeftDown) {
        gLeftHeldOnMap = true;
    } else if (event.kind == CanvasEventKind::LeftUp) {
        gLeftHeldOnMap = false;
    }
    const int tileBefore = gEditor.currentTile;
    trackPointerInside(event);
    onMapCanvasEvent(event);
    if (gEditor.currentTile != tileBefore) {
        revealCurrentTile();
    }
    if (event.kind == CanvasEventKind::Wheel && event.control && event.wheelNotches != 0 &&
        !gEditor.strokeActive && !gLeftHeldOnMap) {
        zoomWithWheel(event.wheelNotches, event.x, event.y);
    }
}

// The Save command is enabled exactly while the map has unsaved changes.
void updateSaveCommand()
{
    if (gDocumentState == DocumentState::NoMap) {
        return;
    }
    bool modified = gDocumentState == DocumentState::Modified;
    setMenuItemEnabled(kCommandSave, modified);
    setToolButtonEnabled(kCommandSave, modified);
}

}  // namespace

bool gQuitRequested = false;

void handleEvent(const Event& event)
{
    if (event.window != kMainWindow) {
        return;
    }
    switch (event.kind) {
    case EventKind::Command:
        gEditor.pointerInside = false;
        gLeftHeldOnMap = false;
        dispatchCommand(event.commandId);
        break;
    case EventKind::Shortcut:
        runKeyCommand(event.commandId);
        break;
    case EventKind::Widget:
        if (event.widget == kMapCanvas) {
            handleMapCanvasEvent(event.canvas);
        } else if (event.widget == kPaletteCanvas) {
            trackPointerInside(event.canvas);
            onPaletteCanvasEvent(event.canvas);
        }
        break;
    case EventKind::Resize:
        gEditor.pointerInside = false;
        if (gDocumentState != DocumentState::NoMap) {
            layoutView();
        }
        break;
    case EventKind::CloseRequest:
        gQuitRequested = true;
        break;
    case EventKind::Activation:
        gEditor.pointerInside = false;
        gLeftHeldOnMap = false;
        break;
    case EventKind::FileChanged:
        if (event.fileWatch == kTileSheetWatch) {
            reloadTileSheet();
        }
        break;
    case EventKind::Other:
        break;
    }
    updateSaveCommand();
}

void keepRecoveryCopy()
{
    tendRecoveryCopy();
    std::string copy;
    std::string reason;
    if (takeRecoveryFailure(copy, reason)) {
        printFailureReason(copy, reason + " (the recovery copy of the unsaved map)");
    }
}

bool pollEvent(Event& event)
{
    pumpToolkitEvents();
    return takeEvent(event);
}

void resetEventLoop()
{
    gQuitRequested = false;
    gLeftHeldOnMap = false;
    clearEvents();
}

void openCommandLineMap(const std::string& mapPath)
{
    if (!mapPath.empty() && loadMapFile(mapPath)) {
        showNewDocument();
        tellOfRecoveryCopy(mapPath);
    }
}

void runEventLoop(const std::string& mapPath)
{
    openCommandLineMap(mapPath);
    for (;;) {
        Event event;
        if (pollEvent(event)) {
            handleEvent(event);
            keepRecoveryCopy();
            continue;
        }
        sleepMilliseconds(kIdleSleepMilliseconds);
        keepRecoveryCopy();
        if (gQuitRequested && askFinalQuestion()) {
            break;
        }
    }
    // A normal end: the map was saved or its changes given up.
    dropRecoveryCopy();
}

bool askFinalQuestion()
{
    if (mayDiscardMap()) {
        return true;
    }
    gQuitRequested = false;
    return false;
}
