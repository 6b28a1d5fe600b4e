// PNG decoding and encoding in memory through libpng. libpng reports errors
// by long-jumping back to the setjmp of the function that drives it, so those
// functions (readPng, writePng) hold no C++ objects with destructors, and
// every object they fill is owned by their caller.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <png.h>

#include "platform/image_file.h"

namespace {

// The longest side libpng may accept; the pixel count is checked separately.
constexpr png_uint_32 kMaxPngSide = 1u << 20;

struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

struct PngSink {
    std::vector<std::uint8_t>* bytes = nullptr;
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

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) {
        png_error(png, "out of memory");
    }
}

void flushMemory(png_structp) {}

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

bool writePng(png_structp png, png_infop info, const Image* image, PngSink* sink)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, sink, writeToMemory, flushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < image->height; ++y) {
        png_write_row(png, pixelAt(*image, 0, y));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool decodePng(const std::uint8_t* data, std::size_t size, Image& image, std::string* reason)
{
    PngFailure failure;
    recordFailure(&failure, "not enough memory for the decoder");
    Image decoded;
    bool decodedOk = false;
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        recordFailure(&failure, "not a PNG file");
    } else if (png_structp png =
                   png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, jumpOnError, ignoreWarning)) {
        png_infop info = png_create_info_struct(png);
        PngSource source{data, size, 0};
        decodedOk = info != nullptr && readPng(png, info, &source, &decoded, &failure);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    if (!decodedOk) {
        if (reason != nullptr) {
            *reason = std::string("PNG: ") + failure.message;
        }
        return false;
    }
    image = std::move(decoded);
    return true;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& png)
{
    if (isEmpty(image) || hasAlpha(image)) {
        return false;
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (writer == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    std::vector<std::uint8_t> encoded;
    PngSink sink{&encoded};
    const bool encodedOk = writePng(writer, info, &image, &sink);
    png_destroy_write_struct(&writer, &info);
    if (!encodedOk) {
        return false;
    }
    png.swap(encoded);
    return true;
}
