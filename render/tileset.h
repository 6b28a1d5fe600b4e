#pragma once

#include "platform/image.h"
#include "platform/result.h"

constexpr int kTileSize = 8;
constexpr const char* kTilesetPath = "tiles/tiles.bmp";

extern Image gTileset;

// Reads "tiles/tiles.bmp" (BMP or PNG, recognised by content) into gTileset;
// on failure gTileset stays as it was.
Result loadTileset();
