#pragma once
// Numbers of the commands; a menu item and its toolbar button share one.

enum CommandId : int {
    kCommandNew = 1,
    kCommandOpen = 2,
    kCommandSave = 3,
    kCommandSaveAs = 4,
    kCommandExport = 5,
    kCommandExportAs = 6,
    kCommandClose = 7,
    kCommandQuit = 9,
    kCommandGrid = 10,
    kCommandScreenshot = 13,
    kCommandAbout = 14,
    kCommandPen = 16,
    kCommandSquare = 17,
    kCommandFill = 18,
    kCommandZoom1 = 19,
    kCommandZoom2 = 20,
    kCommandZoom3 = 21,
    // Commands of the keyboard alone.
    kCommandUndo = 30,
    kCommandRedo = 31,
    kCommandLeaveStamp = 32,
};
