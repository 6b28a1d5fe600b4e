#pragma once

#include "platform/image.h"

constexpr int kTileSize = 8;
constexpr const char* kTilesetPath = "tiles/tiles.bmp";

extern Image gTileset;

// Reads "tiles/tiles.bmp" (BMP or PNG, recognised by content) into gTileset.
bool loadTileset();
