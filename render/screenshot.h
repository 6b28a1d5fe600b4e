#pragma once

#include <string>

#include "platform/parallel_deflate.h"

// Writes gMapImage as PNG, reporting the compression's progress; false (no
// file left behind) on failure.
bool writeScreenshot(const std::string& path, const ProgressCallback& progress = {});
