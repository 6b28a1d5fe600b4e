// png: the 1:1 picture of a map, the editor's Screenshot byte for byte, with a
// progress bar on a terminal for long work, or at once with --progress.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "cli/progress_bar.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/tileset.h"

int runPng(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    ProgressBar bar = startProgressBar("tessellor-cli: " + *arguments.output, arguments.progress);
    MapDocument document;
    Image sheet;
    if (!readMapAndSheet(mapPath, arguments.tiles.value_or(kTilesetPath),
                         "the map has no cells, so it has no picture", document, sheet)) {
        return kExitFailed;
    }
    Image picture;
    if (!renderMapImage(document, sheet, picture)) {
        return fail(mapPath, "not enough memory for the picture");
    }
    std::vector<std::uint8_t> png;
    const Result encoded = encodePng(picture, png, [&bar](std::int64_t done, std::int64_t total) {
        updateProgressBar(bar, done, total);
    });
    endProgressBar(bar);
    if (!encoded) {
        return fail(mapPath, "cannot encode the picture as PNG: " + encoded.reason);
    }
    return writeOutput(*arguments.output, png.data(), png.size());
}
