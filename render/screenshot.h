#pragma once

#include <string>

#include "platform/parallel_deflate.h"

// The Screenshot command: mapImage at 1:1 as a PNG file chosen in a dialog.
void saveScreenshot();
// Writes gMapImage as PNG, reporting the compression's progress; false (no
// file left behind) on failure.
bool writeScreenshot(const std::string& path, const ProgressCallback& progress = {});
