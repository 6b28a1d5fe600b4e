#include "app/main_window.h"

#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/document_view.h"
#include "app/event_loop.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "platform/image_file.h"
#include "platform/shell/gui.h"
#include "platform/shell/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "resources/icons.h"

namespace {

constexpr int kInsideWidth = 800;
constexpr int kInsideHeight = 500;
constexpr int kAppIconSizes[] = {16, 24, 32, 48};

Image decodeIcon(const std::vector<std::uint8_t>& png)
{
    Image icon;
    if (!png.empty()) {
        decodePng(png.data(), png.size(), icon);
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

}  // namespace

bool buildMainWindow()
{
    if (!createMainWindow("Tessellor v0.1", kInsideWidth, kInsideHeight, appIcons())) {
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
    resetEditorState();
    gDocumentState = DocumentState::NoMap;
    resetEventLoop();
    if (!initGui(argc, argv)) {
        return 0;
    }
    if (buildMainWindow()) {
        runEventLoop(argc > 1 ? argv[1] : "");
    }
    shutDown();
    return 0;
}
