#pragma once
// The editor's life: start-up with its main window, and shutdown.

// The program's entry: initial state, main window, event loop, shutdown.
// Returns exit code 0; "--help" and "--version" as the first argument are
// answered without a window (command_line.h), with 1 when the answer cannot
// be written. Ended from outside, it writes a Modified map to its recovery
// copy first (final_copy.h).
int runEditor(int argc, char** argv);

// Builds the main window with its menus, toolbar and icons, and loads the
// tile sheet. On failure it has shown the message and returns false; the
// caller then shuts down.
bool buildMainWindow();
// Releases the windows and images; the run's recovery copy is no longer wanted.
void shutDown();
