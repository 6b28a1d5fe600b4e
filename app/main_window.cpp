#include "app/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/document_view.h"
#include "app/event_loop.h"
#include "app/tile_sheet_watch.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/recovery_keeper.h"
#include "flows/file_outcome.h"
#include "platform/image_file.h"
#include "shell/gui.h"
#include "shell/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "resources/icons.h"

namespace {

constexpr int kInsideWidth = 800;
constexpr int kInsideHeight = 500;

constexpr const char* kUsage =
    "Usage: tessellor [MAP]   starts the tile-map editor, opening the \".map\" file MAP when given\n"
    "       tessellor --help | --version\n"
    "\n"
    "Keys in the editor:\n"
    "  Ctrl+Z                  undo the last edit (pen stroke, square, fill or replace)\n"
    "  Ctrl+Shift+Z, Ctrl+Y    redo it\n"
    "  Ctrl+wheel on the map   zoom in (x1, x2, x3) or out, keeping the cell under the pointer\n"
    "  Shift+right drag        take the cells of the rectangle as a stamp: the pen lays it, and\n"
    "                          the pen's drag, the square and the fill paint its pattern\n"
    "  Escape                  leave the stamp (so do a palette click, a right click, New,\n"
    "                          Open and Close)\n"
    "  Ctrl+click with Fill    replace the clicked tile everywhere on the map\n";

// Undo, redo and leaving the stamp from the keyboard; the guide, the manual
// page and kUsage list them.
const KeyShortcut kKeyShortcuts[] = {
    {"Ctrl+Z", kUndoShortcut},
    {"Ctrl+Shift+Z", kRedoShortcut},
    {"Ctrl+Y", kRedoShortcut},
    {"Escape", kLeaveStampShortcut},
};
constexpr const char* kVersion = "tessellor 0.1\n";

// The icon, or an empty image when it cannot be decoded.
Image decodeIcon(const std::vector<std::uint8_t>& png)
{
    Image icon;
    if (png.empty() || !decodePng(png.data(), png.size(), icon)) {
        return Image{};
    }
    return icon;
}

// The menus in the order the command table first names them, each with its
// items and the separators between groups.
std::vector<MenuLayout> menuBarTable()
{
    std::vector<MenuLayout> menus;
    for (const CommandInfo& command : commandTable()) {
        if (menus.empty() || menus.back().title != command.menu) {
            menus.push_back(MenuLayout{command.menu, {}});
        } else if (command.startsGroup) {
            menus.back().items.push_back(MenuItemLayout{});
        }
        menus.back().items.push_back(
            MenuItemLayout{command.id, command.label, decodeIcon(commandIconPng(command.id))});
    }
    return menus;
}

std::vector<ToolButtonLayout> toolbarTable()
{
    std::vector<ToolButtonLayout> buttons;
    for (const CommandInfo& command : commandTable()) {
        if (command.button == ToolbarButton::None) {
            continue;
        }
        if (command.startsGroup && !buttons.empty()) {
            buttons.push_back(ToolButtonLayout{});
        }
        buttons.push_back(ToolButtonLayout{command.id, command.button == ToolbarButton::Toggle, command.tooltip,
                                         decodeIcon(commandIconPng(command.id))});
    }
    return buttons;
}

std::vector<Image> appIcons()
{
    std::vector<Image> icons;
    for (int size : kAppIconSizes) {
        Image icon = decodeIcon(appIconPng(size));
        if (!isEmpty(icon)) {
            icons.push_back(std::move(icon));
        }
    }
    return icons;
}

// `--help` and `--version` are answered on standard output; true when
// `argument` was one of them. Anything else, "--name" included, is a map path.
bool answerOption(const std::string& argument)
{
    if (argument == "--help") {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (argument == "--version") {
        std::fputs(kVersion, stdout);
        return true;
    }
    return false;
}

// The event loop runs: an end now is not a normal one.
bool gEditing = false;

// A Modified map is written to the run's recovery copy, whose path goes to
// standard error.
void writeFinalCopy()
{
    if (gDocumentState != DocumentState::Modified) {
        return;
    }
    std::string copy;
    if (Result written = writeFinalRecoveryCopy(copy); !written) {
        std::fprintf(stderr, "tessellor: the unsaved map could not be written to a recovery copy: %s\n",
                     written.reason.c_str());
    } else {
        std::fprintf(stderr, "tessellor: unsaved map written to the recovery copy %s\n", copy.c_str());
    }
    std::fflush(stderr);
}

// Ended from outside (logout, kill, Ctrl+C): the final copy first.
void endOnSignal(int signal)
{
    writeFinalCopy();
    endBySignal(signal);
}

// The toolkit ends the process with exit() when the display's connection
// breaks: the final copy is written on the way out.
void writeFinalCopyAtExit()
{
    if (gEditing) {
        gEditing = false;
        writeFinalCopy();
    }
}

}  // namespace

bool buildMainWindow()
{
    if (!createMainWindow(kMainWindow, "Tessellor v0.1", kInsideWidth, kInsideHeight, appIcons())) {
        messageBox("OpenWindow() error", "Can't open editor.", MessageButtons::Ok);
        return false;
    }
    setDefaultWidgetFont("Tahoma", 8);
    // Every command that needs a map starts disabled, on the menu and the toolbar.
    if (createMenuBar(menuBarTable())) {
        for (const CommandInfo& command : commandTable()) {
            if (command.availability != CommandAvailability::Always) {
                setMenuItemEnabled(command.id, false);
            }
        }
    }
    if (createToolbar(toolbarTable(), kToolbarHeight)) {
        for (const CommandInfo& command : commandTable()) {
            if (command.availability != CommandAvailability::Always) {
                setToolButtonEnabled(command.id, false);
            }
        }
    }
    createKeyShortcuts({std::begin(kKeyShortcuts), std::end(kKeyShortcuts)});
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
    if (argc > 1 && answerOption(argv[1])) {
        return 0;
    }
    resetEditorState();
    gDocumentState = DocumentState::NoMap;
    resetEventLoop();
    if (!initGui(argc, argv)) {
        return 0;
    }
    watchEndingSignals(endOnSignal);
    static const bool exitWatched = std::atexit(writeFinalCopyAtExit) == 0;
    if (buildMainWindow()) {
        gEditing = exitWatched;
        runEventLoop(argc > 1 ? argv[1] : "");
        gEditing = false;
    }
    shutDown();
    return 0;
}
