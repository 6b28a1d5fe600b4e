#pragma once
// Opening and saving the open map, with the editor's messages, questions and
// completion sound.

#include <string>

// Loads the file into gDocument, with an empty edit history, and sets the
// state Saved; on failure shows "ReadFile() error" / "Can't load map.",
// prints the reason on standard error and changes nothing.
bool loadMapFile(const std::string& path);
// Writes the map; once written, the state is Saved and the edit history
// remembers this point as the one that matches the file. Each write replaces
// the file only once it is complete; a failure is shown and its reason
// printed (file_outcome.h), a success chimes.
void saveMapFile(const std::string& path);
void saveMapAs();
void saveCurrentMap();

// When the map file at `mapPath`, just opened, has a recovery copy newer than
// itself, says where it is and how to take its changes back: in a message box
// titled "Tessellor" and as the same line on standard error.
void tellOfRecoveryCopy(const std::string& mapPath);
