#pragma once
// Start-up and shutdown of the editor.

// The program's entry: initial state, main window, event loop, shutdown.
// Returns exit code 0; "--help" and "--version" as the first argument are
// answered without a window. Ended by SIGTERM, SIGINT or SIGHUP, it writes a
// Modified map to its recovery copy first and ends by that signal; ended by
// the toolkit when the display is lost, it writes that copy on the way out.
int runEditor(int argc, char** argv);

// Builds the main window with its menus, toolbar and icons, and loads the
// tile sheet. On failure it has shown the message and returns false; the
// caller then shuts down.
bool buildMainWindow();
// Releases the windows and images; the run's recovery copy is no longer wanted.
void shutDown();
