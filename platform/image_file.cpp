#include "platform/image_file.h"

#include "platform/files.h"

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& image, std::string* reason)
{
    if (data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return decodeBmp(data, size, image, reason);
    }
    return decodePng(data, size, image, reason);
}

bool loadImageFile(const std::string& path, Image& image)
{
    std::vector<std::uint8_t> bytes;
    return readWholeFile(path, bytes) && decodeImage(bytes.data(), bytes.size(), image);
}
