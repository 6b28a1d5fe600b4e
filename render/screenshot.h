#pragma once

#include <string>

// The Screenshot command: mapImage at 1:1 as a PNG file chosen in a dialog.
void saveScreenshot();
// Writes gMapImage as PNG; false (no file left behind) on failure.
bool writeScreenshot(const std::string& path);
