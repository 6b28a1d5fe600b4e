// PNG decoding through libpng, and encoding with the image data compressed on
// every core. libpng reports errors by long-jumping back to the setjmp of the
// function that drives it, so readPng holds no C++ objects with destructors,
// and every object it fills is owned by its caller.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <png.h>
#include <zlib.h>

#include "platform/big_endian.h"
#include "platform/image_file.h"
#include "platform/parallel_deflate.h"

namespace {

// The longest side libpng may accept; the pixel count is checked separately.
constexpr png_uint_32 kMaxPngSide = 1u << 20;

struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

// Why a decode failed: libpng's own message, or ours. A plain buffer, since
// libpng long-jumps past it.
struct PngFailure {
    char message[160] = {};
};

void recordFailure(PngFailure* failure, const char* message)
{
    if (failure != nullptr) {
        std::snprintf(failure->message, sizeof failure->message, "%s", message);
    }
}

// An error keeps libpng's message (when a PngFailure is attached) and jumps
// straight back to the setjmp of the function driving libpng; warnings are
// dropped.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp message)
{
    recordFailure(static_cast<PngFailure*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position) {
        png_error(png, "the file ends too early");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

bool readPng(png_structp png, png_infop info, PngSource* source, Image* image, PngFailure* failure)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, source, readFromMemory);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (std::int64_t{width} * std::int64_t{height} > kMaxDecodedPixels) {
        recordFailure(failure, "the image has too many pixels to load");
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const PixelFormat format = alpha ? PixelFormat::Rgba32 : PixelFormat::Rgb24;
    if (png_get_channels(png, info) != bytesPerPixel(format) || png_get_bit_depth(png, info) != 8) {
        recordFailure(failure, "unexpected pixel layout after expansion");
        return false;
    }
    if (!createImage(*image, static_cast<int>(width), static_cast<int>(height), format)) {
        recordFailure(failure, "not enough memory for the pixels");
        return false;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, pixelAt(*image, 0, static_cast<int>(y)), nullptr);
        }
    }
    return true;
}

constexpr const char* kNoMemoryForPicture = "not enough memory for the picture";

// Largest IDAT chunk written; the stream continues in the next one.
constexpr std::size_t kMaxIdatBytes = std::size_t{1} << 20;

void appendChunk(std::vector<std::uint8_t>& png, const char* type, const std::uint8_t* data, std::size_t size)
{
    appendBigEndian32(png, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + size);
    appendBigEndian32(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(size + 4))));
}

// The image data as PNG scanlines: each row is the filter byte 0 (None)
// followed by the row's pixels. Reads `image` only, from any thread.
void readScanlines(const Image& image, std::size_t offset, std::size_t size, std::uint8_t* out)
{
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    std::size_t row = offset / (rowBytes + 1);
    std::size_t column = offset % (rowBytes + 1);
    while (size > 0) {
        if (column == 0) {
            *out++ = 0;
            --size;
            column = 1;
            continue;
        }
        const std::size_t count = std::min(size, rowBytes + 1 - column);
        std::memcpy(out, pixelAt(image, 0, static_cast<int>(row)) + (column - 1), count);
        out += count;
        size -= count;
        column = 0;
        ++row;
    }
}

}  // namespace

Result decodePng(const std::uint8_t* data, std::size_t size, Image& image)
{
    PngFailure pngFailure;
    PngFailure* const failed = &pngFailure;
    recordFailure(failed, "not enough memory for the decoder");
    Image decoded;
    bool decodedOk = false;
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        recordFailure(failed, "not a PNG file");
    } else if (png_structp png =
                   png_create_read_struct(PNG_LIBPNG_VER_STRING, failed, jumpOnError, ignoreWarning)) {
        png_infop info = png_create_info_struct(png);
        PngSource source{data, size, 0};
        decodedOk = info != nullptr && readPng(png, info, &source, &decoded, failed);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    if (!decodedOk) {
        return failure(std::string("PNG: ") + pngFailure.message);
    }
    image = std::move(decoded);
    return {};
}

Result encodePng(const Image& image, std::vector<std::uint8_t>& png, const ProgressCallback& progress)
{
    if (isEmpty(image) || hasAlpha(image)) {
        return failure(isEmpty(image) ? "the picture is empty" : "the picture has alpha, which is not written");
    }
    const std::size_t scanlineBytes = (static_cast<std::size_t>(image.width) * 3 + 1) * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> stream;
    const DeflateReader read = [&image](std::size_t offset, std::size_t size, std::uint8_t* out) {
        readScanlines(image, offset, size, out);
    };
    if (Result deflated = deflateLevel9(scanlineBytes, read, deflateThreadCount(), progress, stream); !deflated) {
        return deflated.reason == kDeflateNoMemoryReason ? failure(kNoMemoryForPicture) : deflated;
    }
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> encoded;
    try {
        encoded.reserve(sizeof kSignature + 25 + stream.size() + (stream.size() / kMaxIdatBytes + 1) * 12 + 12);
        encoded.assign(kSignature, kSignature + sizeof kSignature);
        std::vector<std::uint8_t> header;
        appendBigEndian32(header, static_cast<std::uint32_t>(image.width));
        appendBigEndian32(header, static_cast<std::uint32_t>(image.height));
        header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter method 0, no interlace
        appendChunk(encoded, "IHDR", header.data(), header.size());
        for (std::size_t at = 0; at < stream.size(); at += kMaxIdatBytes) {
            appendChunk(encoded, "IDAT", stream.data() + at, std::min(kMaxIdatBytes, stream.size() - at));
        }
        appendChunk(encoded, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        return failure(kNoMemoryForPicture);
    }
    png.swap(encoded);
    return {};
}
