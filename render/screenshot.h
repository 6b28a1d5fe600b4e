#pragma once

#include <string>

// Writes gMapImage as PNG; false (no file left behind) on failure.
bool writeScreenshot(const std::string& path);
