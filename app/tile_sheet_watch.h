#pragma once
// The tile sheet read again whenever another program (an image editor) has
// changed "tiles/tiles.bmp".

// The sheet has been quiet this long after a change before it is read: a
// program that writes it in several steps has finished.
constexpr int kSheetQuietMilliseconds = 500;

// Starts watching the sheet; its changes come as FileChanged events of the
// main window with kTileSheetWatch.
void watchTileSheet();

// Reads the sheet again. One that reads replaces the old one and, with a map
// open, is shown: the palette and every cell drawn again, the view where it
// was, the map, its history and the editor's state untouched. One that does
// not read (missing, damaged, caught in the middle of a write) leaves the old
// one in place and is reported on standard error, "tessellor:
// tiles/tiles.bmp: REASON", once until the sheet reads again or fails for
// another reason.
void reloadTileSheet();
