#include "app/main_window.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/recovery_copy.h"
#include "platform/gui.h"
#include "platform/image_file.h"
#include "platform/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "resources/icons.h"

namespace {

constexpr int kInsideWidth = 800;
constexpr int kInsideHeight = 500;
constexpr int kAppIconSizes[] = {16, 24, 32, 48};

constexpr const char* kUsage =
    "Usage: tessellor [MAP]   starts the tile-map editor, opening the \".map\" file MAP when given\n"
    "       tessellor --help | --version\n";
constexpr const char* kVersion = "tessellor 0.1\n";

// Every command that needs a map starts disabled, on the menu and the toolbar.
constexpr int kCommandsDisabledAtStart[] = {
    kCommandSave, kCommandSaveAs, kCommandExport, kCommandExportAs, kCommandClose,
    kCommandPen,  kCommandSquare, kCommandFill,   kCommandZoom1,    kCommandZoom2,
    kCommandZoom3, kCommandGrid,  kCommandScreenshot,
};

Image decodeIcon(const std::vector<std::uint8_t>& png)
{
    Image icon;
    if (!png.empty()) {
        decodePng(png.data(), png.size(), icon);
    }
    return icon;
}

MenuItemSpec menuItem(int commandId, const char* label)
{
    return MenuItemSpec{commandId, label, decodeIcon(commandIconPng(commandId))};
}

MenuItemSpec menuSeparator()
{
    return MenuItemSpec{};
}

ToolButtonSpec toolButton(int commandId, bool toggle, const char* tooltip)
{
    return ToolButtonSpec{commandId, toggle, tooltip, decodeIcon(commandIconPng(commandId))};
}

ToolButtonSpec toolSeparator()
{
    return ToolButtonSpec{};
}

std::vector<MenuSpec> menuBarTable()
{
    return {
        {"File",
         {menuItem(kCommandNew, "New"), menuItem(kCommandOpen, "Open..."),
          menuItem(kCommandSave, "Save"), menuItem(kCommandSaveAs, "Save as..."),
          menuItem(kCommandExport, "Export..."), menuItem(kCommandExportAs, "Export as..."),
          menuItem(kCommandClose, "Close"), menuSeparator(), menuItem(kCommandQuit, "Quit")}},
        {"Tools",
         {menuItem(kCommandPen, "Pen"), menuItem(kCommandSquare, "Square"),
          menuItem(kCommandFill, "Fill"), menuSeparator(), menuItem(kCommandZoom1, "Zoom*1"),
          menuItem(kCommandZoom2, "Zoom*2"), menuItem(kCommandZoom3, "Zoom*3"), menuSeparator(),
          menuItem(kCommandGrid, "Grid"), menuItem(kCommandScreenshot, "Screenshot")}},
        {"Help", {menuItem(kCommandAbout, "About...")}},
    };
}

std::vector<ToolButtonSpec> toolbarTable()
{
    return {
        toolButton(kCommandNew, false, "New"),
        toolButton(kCommandOpen, false, "Open..."),
        toolButton(kCommandSave, false, "Save"),
        toolButton(kCommandSaveAs, false, "Save as..."),
        toolButton(kCommandExport, false, "Export..."),
        toolButton(kCommandExportAs, false, "Export as..."),
        toolButton(kCommandClose, false, "Close"),
        toolSeparator(),
        toolButton(kCommandPen, true, "Pen"),
        toolButton(kCommandSquare, true, "Square"),
        toolButton(kCommandFill, true, "Fill"),
        toolSeparator(),
        toolButton(kCommandZoom1, true, "Zoom*1"),
        toolButton(kCommandZoom2, true, "Zoom*2"),
        toolButton(kCommandZoom3, true, "Zoom*3"),
        toolSeparator(),
        toolButton(kCommandGrid, true, "Grid"),
        toolButton(kCommandScreenshot, false, "Screenshot"),
    };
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

// Ended from outside (logout, kill, Ctrl+C): a Modified map is first written
// to a recovery copy, whose path goes to standard error.
void endOnSignal(int signal)
{
    if (gDocumentState == DocumentState::Modified) {
        std::string copy = writeRecoveryCopy(std::time(nullptr));
        if (copy.empty()) {
            std::fprintf(stderr, "tessellor: the unsaved map could not be written to a recovery copy\n");
        } else {
            std::fprintf(stderr, "tessellor: unsaved map written to the recovery copy %s\n",
                         copy.c_str());
        }
        std::fflush(stderr);
    }
    endBySignal(signal);
}

}  // namespace

bool buildMainWindow()
{
    if (!createMainWindow("Tessellor v0.1", kInsideWidth, kInsideHeight, appIcons())) {
        messageBox("OpenWindow() error", "Can't open editor.", MessageButtons::Ok);
        return false;
    }
    setDefaultWidgetFont("Tahoma", 8);
    if (createMenuBar(menuBarTable())) {
        for (int commandId : kCommandsDisabledAtStart) {
            setMenuItemEnabled(commandId, false);
        }
    }
    if (createToolbar(toolbarTable())) {
        for (int commandId : kCommandsDisabledAtStart) {
            setToolButtonEnabled(commandId, false);
        }
    }
    if (!loadTileset()) {
        messageBox("LoadImage() error", "Can't locate \"tiles\\tiles.bmp\"", MessageButtons::Ok);
        return false;
    }
    return true;
}

void shutDown()
{
    shutDownGui();
    for (Image* image : {&gTileset, &gMapImage, &gTileScratch, &gViewImage, &gPaletteImage,
                         &gPaletteSurface}) {
        releaseImage(*image);
    }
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
    if (buildMainWindow()) {
        runEventLoop(argc > 1 ? argv[1] : "");
    }
    shutDown();
    return 0;
}
