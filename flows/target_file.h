#pragma once

#include <optional>
#include <string>

// The path to write for a name chosen in a save dialog: "" gives none; the
// extension is appended when its text occurs nowhere in the path; a non-empty
// existing file is replaced only after Yes to the replace question. The file
// is left in place for the caller's write to replace.
std::optional<std::string> prepareTargetFile(const std::string& path, const std::string& extension);
