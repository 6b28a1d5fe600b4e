// The BMP decoder on arbitrary bytes: it must refuse what it cannot read
// without touching the image, and say why; what it accepts must work as a
// tile sheet.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkDecoder(decodeBmp, "BMP: ", data, size);
    return 0;
}
