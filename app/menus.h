#pragma once
// The main window's menu bar, toolbar, key shortcuts and icons, made from the
// command table and the built-in icons.

#include <vector>

#include "platform/image.h"

// The menu bar, the toolbar and the key shortcuts of the main window, which
// exists; every command that needs a map starts disabled, on the menu and the
// toolbar.
void createMenusAndShortcuts();
// The application icon at each of its sizes that can be decoded.
std::vector<Image> appIcons();
