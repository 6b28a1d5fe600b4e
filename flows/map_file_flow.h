#pragma once
// Opening and saving the open map, with the editor's messages, questions and
// completion sound.

#include <string>

// Loads the file into gDocument and sets the state Saved; on failure shows
// "ReadFile() error" / "Can't load map." and changes nothing.
bool loadMapFile(const std::string& path);
void saveMapFile(const std::string& path);
void saveMapAs();
void saveCurrentMap();
