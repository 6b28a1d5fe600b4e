#pragma once
// The Export and Export as commands: the open map's Z80 source written to a
// file, with the editor's messages and completion sound.

#include <string>

// Writes gDocument's export to `path`; shows its own failure and prints its
// reason; plays the completion sound on success.
void exportAssembly(const std::string& path);
void exportCurrentMap();
void exportMapAs();
