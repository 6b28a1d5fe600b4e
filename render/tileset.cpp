#include "render/tileset.h"

#include "platform/image_file.h"

Image gTileset;

bool loadTileset()
{
    Image sheet;
    if (!loadImageFile(kTilesetPath, sheet)) {
        return false;
    }
    gTileset = std::move(sheet);
    return true;
}
