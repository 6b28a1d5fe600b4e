#pragma once
// Every command of the editor in one table: what its menu item, toolbar
// button and keys are and when it can be used. The menus, the toolbar, the
// key shortcuts, the command icons and the enabling at start-up and around a
// document view all come from it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/command_ids.h"

enum class ToolbarButton { None, Push, Toggle };
// When a command can be used: always, while a map is open, or while the open
// map has unsaved changes.
enum class CommandAvailability { Always, WithMap, WithModifiedMap };

struct CommandInfo {
    int id = 0;
    const char* menu = "";     // title of the menu holding it; "" for a command of the keyboard alone
    const char* label = "";    // menu item text
    const char* tooltip = "";  // toolbar button tooltip
    const char* icon = "";     // name of the built-in icon
    ToolbarButton button = ToolbarButton::None;
    CommandAvailability availability = CommandAvailability::Always;
    // A separator comes before it in its menu (unless it opens the menu) and
    // on the toolbar (unless it opens the toolbar).
    bool startsGroup = false;
    // The key combinations that run it ("Ctrl+Shift+Z"); unused ones are null.
    // A key runs its command only with a map open and never during a stroke.
    std::array<const char*, 2> keys = {};
};

// In menu order, menus in the order of the menu bar, then the commands of the
// keyboard alone; the toolbar shows the commands that have a button in the
// same order.
std::span<const CommandInfo> commandTable();

// The 16 x 16 icon of a command; empty for an unknown number.
const std::vector<std::uint8_t>& commandIconPng(int commandId);
