/*
 * Chooses a decoder by the first bytes, and loads image files by reading them whole before
 * decoding.
 */
#include "platform/image_file.h"

#include "platform/files.h"

Result decodeImage(const std::uint8_t* data, std::size_t size, Image& image)
{
    // Fewer than two bytes, or a null pointer, go to the PNG decoder.
    if (data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return decodeBmp(data, size, image);
    }
    return decodePng(data, size, image);
}

Result loadImageFile(const std::string& path, Image& image)
{
    std::vector<std::uint8_t> bytes;
    if (Result read = readWholeFile(path, bytes); !read) {
        return read;
    }
    return decodeImage(bytes.data(), bytes.size(), image);
}
