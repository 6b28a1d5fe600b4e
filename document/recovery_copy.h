#pragma once
// The recovery copy of an unsaved map: its name, the copy written when the
// editor is ended from outside (a signal) with a Modified map, and the copies
// found beside a map that is opened.

#include <ctime>
#include <string>

#include "document/map_document.h"
#include "platform/result.h"

// The name of the recovery copy of `document`'s map written at `when` (local
// time): beside the map's file, or in the map folder for a map without one,
// as "<file or map name>.recovered-YYYYMMDD-HHMMSS.map", with "-2", "-3", ...
// before ".map" when a file of that name already exists. It is never the
// map's own file nor an existing file.
std::string recoveryCopyPath(const MapDocument& document, std::time_t when);

// Writes gDocument to a fresh recovery copy and sets `path` to it; on failure
// `path` is "".
Result writeRecoveryCopy(std::time_t when, std::string& path);

// The newest recovery copy of the map file at `mapPath` (one named after it
// in its folder) that was changed after the map itself, or "" when there is
// none.
std::string newerRecoveryCopy(const std::string& mapPath);
