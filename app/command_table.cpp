/*
 * Keeps every command in one constant array and hands it out as a read-only span. The icon lookup
 * scans that array for the first entry with the given number and passes its icon name to iconPng.
 * A number that no entry carries gets a reference to a static empty vector, so callers always
 * receive a valid reference.
 */
#include "app/command_table.h"

#include "resources/icons.h"

namespace {

using enum ToolbarButton;
using enum CommandAvailability;

// Pen, Zoom*1 and Grid start groups. Pen opens the Tools menu, so it gets no separator there, but
// it gets one on the toolbar after Close. Quit's separator shows only in the File menu, since Quit
// has no button.
constexpr CommandInfo kCommands[] = {
    {kCommandNew, "File", "New", "New", "new", Push, Always, false},
    {kCommandOpen, "File", "Open...", "Open...", "open", Push, Always, false},
    {kCommandSave, "File", "Save", "Save", "save", Push, WithModifiedMap, false},
    {kCommandSaveAs, "File", "Save as...", "Save as...", "save_as", Push, WithMap, false},
    {kCommandExport, "File", "Export...", "Export...", "export", Push, WithMap, false},
    {kCommandExportAs, "File", "Export as...", "Export as...", "export_as", Push, WithMap, false},
    {kCommandClose, "File", "Close", "Close", "close", Push, WithMap, false},
    {kCommandQuit, "File", "Quit", "", "quit", None, Always, true},
    {kCommandPen, "Tools", "Pen", "Pen", "pen", Toggle, WithMap, true},
    {kCommandSquare, "Tools", "Square", "Square", "square", Toggle, WithMap, false},
    {kCommandFill, "Tools", "Fill", "Fill", "fill", Toggle, WithMap, false},
    {kCommandZoom1, "Tools", "Zoom*1", "Zoom*1", "zoom1", Toggle, WithMap, true},
    {kCommandZoom2, "Tools", "Zoom*2", "Zoom*2", "zoom2", Toggle, WithMap, false},
    {kCommandZoom3, "Tools", "Zoom*3", "Zoom*3", "zoom3", Toggle, WithMap, false},
    {kCommandGrid, "Tools", "Grid", "Grid", "grid", Toggle, WithMap, true},
    {kCommandScreenshot, "Tools", "Screenshot", "Screenshot", "screenshot", Push, WithMap, false},
    {kCommandAbout, "Help", "About...", "", "about", None, Always, false},
    // The guide, the manual page and the --help text list these keys.
    {kCommandUndo, "", "", "", "", None, WithMap, false, {"Ctrl+Z"}},
    {kCommandRedo, "", "", "", "", None, WithMap, false, {"Ctrl+Shift+Z", "Ctrl+Y"}},
    {kCommandLeaveStamp, "", "", "", "", None, WithMap, false, {"Escape"}},
};

// Returned by reference for unknown numbers, so it lives at namespace scope and outlasts every
// caller.
const std::vector<std::uint8_t> kNoIcon;

}  // namespace

std::span<const CommandInfo> commandTable()
{
    return kCommands;
}

const std::vector<std::uint8_t>& commandIconPng(int commandId)
{
    // The first matching entry wins.
    for (const CommandInfo& command : kCommands) {
        if (command.id == commandId) {
            return iconPng(command.icon);
        }
    }
    return kNoIcon;
}
