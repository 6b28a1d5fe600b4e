#include "render/screenshot.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/image_file.h"
#include "render/map_image.h"

bool writeScreenshot(const std::string& path, const ProgressCallback& progress)
{
    std::vector<std::uint8_t> png;
    if (isEmpty(gMapImage) || !encodePng(gMapImage, png, progress)) {
        return false;
    }
    // Writing and flushing the file give no reports: one more lets the window
    // repaint just before.
    if (progress) {
        progress(1, 1);
    }
    return replaceFile(path, png);
}
