/*
 * Builds the main window's menu bar, toolbar and key shortcuts, each from its own pass over the
 * command table, and decodes the application icons. Menu items are grouped under runs of entries
 * with the same menu title. Toolbar buttons come only from commands that have a button, and
 * shortcuts from every non-null key string. Once the bar and the toolbar exist, each command whose
 * availability is not Always is disabled on both.
 */
#include "app/menus.h"

#include <utility>

#include "app/command_table.h"
#include "app/document_view.h"
#include "app/ui_ids.h"
#include "platform/image_file.h"
#include "resources/icons.h"
#include "shell/gui.h"

namespace {

// The icon, or an empty image when it cannot be decoded.
Image decodeIcon(const std::vector<std::uint8_t>& png)
{
    Image icon;
    // An empty PNG is never passed to the decoder; both failure cases return a default-constructed
    // Image.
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
        // A command with an empty menu string appears on no menu.
        if (*command.menu == '\0') {
            continue;
        }
        // A new menu starts whenever the title differs from the previous entry's title, so a title
        // that comes back after another menu makes a second menu of that name. startsGroup on a
        // menu's first item adds no separator.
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
        // A default ToolButtonLayout acts as the separator and is never placed before the first
        // button.
        if (command.startsGroup && !buttons.empty()) {
            buttons.push_back(ToolButtonLayout{});
        }
        buttons.push_back(ToolButtonLayout{command.id, command.button == ToolbarButton::Toggle, command.tooltip,
                                         decodeIcon(commandIconPng(command.id))});
    }
    return buttons;
}

// Every key combination of the table, each reported with its command's id.
std::vector<KeyShortcut> keyShortcuts()
{
    std::vector<KeyShortcut> shortcuts;
    for (const CommandInfo& command : commandTable()) {
        for (const char* keys : command.keys) {
            if (keys != nullptr) {
                shortcuts.push_back(KeyShortcut{keys, command.id});
            }
        }
    }
    return shortcuts;
}

}  // namespace

void createMenusAndShortcuts()
{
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
    createKeyShortcuts(keyShortcuts());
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
