/*
 * Starts the editor, builds its main window, runs the event loop and then tears everything down.
 * runEditor first lets answerOption handle the first argument; when that gives an exit code, the
 * editor returns it without opening a window. Otherwise it resets the editor, document and loop
 * state and initialises the GUI. The editing session between beginEditing and endEditing runs only
 * when buildMainWindow succeeds, while shutDown runs in either case.
 */
#include "app/main_window.h"

#include <optional>

#include "app/command_line.h"
#include "app/event_loop.h"
#include "app/final_copy.h"
#include "app/menus.h"
#include "app/tile_sheet_watch.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/recovery_keeper.h"
#include "flows/file_outcome.h"
#include "shell/gui.h"
#include "shell/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"

namespace {

constexpr int kInsideWidth = 800;
constexpr int kInsideHeight = 500;

}  // namespace

bool buildMainWindow()
{
    if (!createMainWindow(kMainWindow, "Tessellor v0.1", kInsideWidth, kInsideHeight, appIcons())) {
        messageBox("OpenWindow() error", "Can't open editor.", MessageButtons::Ok);
        return false;
    }
    setDefaultWidgetFont("Tahoma", 8);
    createMenusAndShortcuts();
    // The editor cannot run without a tile sheet, so a failed load shows a message, prints the
    // reason on standard error and ends start-up.
    if (Result loaded = loadTileset(); !loaded) {
        messageBox("LoadImage() error", "Can't locate \"tiles\\tiles.bmp\"", MessageButtons::Ok);
        printFailureReason(kTilesetPath, loaded.reason);
        return false;
    }
    watchTileSheet();
    return true;
}

void shutDown()
{
    dropRecoveryCopy();
    shutDownGui();
    releaseTileset();
    for (Image* image : {&gMapImage, &gTileScratch, &gPaletteImage, &gPaletteSurface}) {
        releaseImage(*image);
    }
    releaseView();
}

int runEditor(int argc, char** argv)
{
    if (argc > 1) {
        if (const std::optional<int> answered = answerOption(argv[1])) {
            return *answered;
        }
    }
    resetEditorState();
    closeDocument();
    resetEventLoop();
    initGui(argc, argv);
    watchAbnormalEnds();
    if (buildMainWindow()) {
        beginEditing();
        // The first argument, when there is one, is handed on to the event loop.
        runEventLoop(argc > 1 ? argv[1] : "");
        endEditing();
    }
    shutDown();
    return 0;
}
