#pragma once
// Opening and saving the open map, with the editor's messages, questions and
// completion sound.

#include <string>

// Loads the file into gDocument, with an empty edit history, and sets the
// state Saved; on failure shows "ReadFile() error" / "Can't load map." and
// changes nothing.
bool loadMapFile(const std::string& path);
// Writes the map; once written, the state is Saved and the edit history
// remembers this point as the one that matches the file.
void saveMapFile(const std::string& path);
void saveMapAs();
void saveCurrentMap();
