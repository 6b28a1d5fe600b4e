#pragma once
// The file, tool, zoom, grid and About commands.

#include <cstdint>
#include <string>

#include "document/editor_state.h"

// Asks whether to save the Modified map first; true after Yes. Nothing is
// asked, and the answer is false, when the map has no unsaved changes.
bool userWantsToSaveChanges();

void newMap();
void openMap();
void closeMap();
void selectTool(Tool tool);
void selectZoom(int zoom);
void toggleGrid();
void showAbout();

// "%dd/%mm/%yy %hhh%ii"-style formatting of a UTC time: %dd day, %mm month,
// %yy year modulo 100, %hh hour, %ii minute, two digits each; everything else
// is copied.
std::string formatUtcTime(std::int64_t secondsSinceEpoch, const std::string& pattern);
std::string aboutText();
