#pragma once

#include <string>

#include "platform/parallel_deflate.h"
#include "platform/result.h"

// Writes gMapImage as PNG, reporting the compression's progress; on failure
// no file is left behind.
Result writeScreenshot(const std::string& path, const ProgressCallback& progress = {});
