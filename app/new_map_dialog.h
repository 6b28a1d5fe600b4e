#pragma once

// Asks for the new map's name and size; on "Ok" makes the document a new
// empty map (state Saved). Runs its own loop with the main window disabled.
// When the map cannot be made, the document stays as it was and a message
// says so.
void runNewMapDialog();
