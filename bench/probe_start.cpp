/*
 * Resets the editor state, document and event loop, starts the GUI and main window, then opens
 * argv[1] as the command line does; each failure prints to standard error and returns false, and
 * any failure after the GUI starts also calls shutDown.
 */
#include "probe_start.h"

#include <cstdio>
#include <string>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "shell/gui.h"

bool startEditorWithMap(int& argc, char** argv, const char* probeName)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MAP_FILE\n", probeName);
        return false;
    }
    const std::string mapPath = argv[1];
    resetEditorState();
    closeDocument();
    resetEventLoop();
    initGui(argc, argv);
    if (!buildMainWindow()) {
        std::fprintf(stderr, "the editor did not start (is tiles/tiles.bmp here?)\n");
        shutDown();
        return false;
    }
    openCommandLineMap(mapPath);
    // The map opening returns nothing here; a document still in the NoMap state is the sign that
    // the map did not open.
    if (gDocumentState == DocumentState::NoMap) {
        std::fprintf(stderr, "cannot open %s\n", mapPath.c_str());
        shutDown();
        return false;
    }
    return true;
}
