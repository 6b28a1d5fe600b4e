#include "render/screenshot.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/image_file.h"
#include "render/map_image.h"

bool writeScreenshot(const std::string& path)
{
    std::vector<std::uint8_t> png;
    if (isEmpty(gMapImage) || !encodePng(gMapImage, png)) {
        return false;
    }
    return replaceFile(path, png);
}
