#pragma once
// The file, tool, zoom, grid and About commands.

#include <cstdint>
#include <string>

#include "document/editor_state.h"

void newMap();
void openMap();
void closeMap();
// Asks about a Modified map (Yes/No) and saves it on Yes; false when the
// answer was Yes and the map is still Modified afterwards (the save failed or
// its dialog was cancelled), so that the caller keeps it. Close and Quit ask so.
bool mayDiscardMap();
void selectTool(Tool tool);
void selectZoom(int zoom);
// Control with the wheel turned over the map at canvas pixel (x, y): the
// next zoom up or down by `notches`, chosen as selectZoom chooses it, with
// the cell under the pointer kept there as far as the scroll range allows.
void zoomWithWheel(int notches, int x, int y);
void toggleGrid();
void showAbout();

// "%dd/%mm/%yy %hhh%ii"-style formatting of a UTC time: %dd day, %mm month,
// %yy year modulo 100, %hh hour, %ii minute, two digits each; everything else
// is copied.
std::string formatUtcTime(std::int64_t secondsSinceEpoch, const std::string& pattern);
std::string aboutText();
