#pragma once
// Start-up and shutdown of the editor.

// The program's entry: initial state, main window, event loop, shutdown.
// Always returns exit code 0.
int runEditor(int argc, char** argv);

// Builds the main window with its menus, toolbar and icons, and loads the
// tile sheet. On failure it has shown the message and returns false; the
// caller then shuts down.
bool buildMainWindow();
void shutDown();
