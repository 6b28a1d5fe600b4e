#pragma once
// The main event loop: polls the event queue, routes each event of the main
// window to its handler and keeps the Save command in line with the state.

#include <string>

// Opens the command-line map (when `mapPath` is not empty), runs until Quit or
// a close request, then asks about an unsaved map; when a Yes could not save
// it, the loop goes on. At the end the run's recovery copy is removed.
void runEventLoop(const std::string& mapPath);

// Opens the map named on the command line and shows it; nothing for "".
void openCommandLineMap(const std::string& mapPath);
// The last question before the editor ends: offers to save a Modified map.
// True when the editor may end; false, with the quit request withdrawn, when
// a Yes was answered but the map could not be saved, so it keeps running.
bool askFinalQuestion();
// Back to the state of a fresh start (tests run several sessions in one process).
void resetEventLoop();
