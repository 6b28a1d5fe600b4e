#include "render/screenshot.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/image_file.h"
#include "render/map_image.h"

Result writeScreenshot(const std::string& path, const ProgressCallback& progress)
{
    std::vector<std::uint8_t> png;
    if (isEmpty(gMapImage)) {
        return failure("the map has no picture to save");
    }
    if (Result encoded = encodePng(gMapImage, png, progress); !encoded) {
        return encoded;
    }
    // Writing and flushing the file give no reports: one more lets the window
    // repaint just before.
    if (progress) {
        progress(1, 1);
    }
    return replaceFile(path, png);
}
