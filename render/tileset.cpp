#include "render/tileset.h"

#include "platform/image_file.h"

Image gTileset;

Result loadTileset()
{
    Image sheet;
    if (Result loaded = loadImageFile(kTilesetPath, sheet); !loaded) {
        return loaded;
    }
    gTileset = std::move(sheet);
    return {};
}
