#pragma once
// The steps of the main event loop, for the loop (event_loop.cpp) and for the
// probe that tests and the benchmark probes link (event_loop_probe.h).

#include "shell/event_queue.h"

// Quit or a close request came, and the final question has not stopped it.
extern bool gQuitRequested;

// Takes the next pending event without waiting, toolkit events first.
bool pollEvent(Event& event);

// Routes one event of the main window to its handler; events of other
// windows are skipped.
void handleEvent(const Event& event);

// Keeps the recovery copy of a Modified map up to date, and tells once on
// standard error when it cannot be written: a message box in the middle of
// painting would be worse than the missing copy.
void keepRecoveryCopy();
