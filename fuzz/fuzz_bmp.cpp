// The BMP decoder on arbitrary bytes: it must refuse what it cannot read
// without touching the image, and say why; what it accepts must work as a
// tile sheet.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/image_file.h"

namespace {

bool decodeGivingReason(const std::uint8_t* data, std::size_t size, Image& image)
{
    std::string reason;
    const bool decoded = decodeBmp(data, size, image, &reason);
    fuzzCheck(decoded || !reason.empty(), "a refused BMP names its reason");
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkDecoder(decodeGivingReason, data, size);
    return 0;
}
