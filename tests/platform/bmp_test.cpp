#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image_file.h"
#include "platform/image_probe.h"

namespace {

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kAlphaBitfields = 6;

// A bitmap to write: `values` holds per pixel, top row first, a palette index
// (up to 8 bits), the packed 16- or 32-bit value, or 0xRRGGBB for 24 bits.
struct BmpShape {
    int headerSize = 40;
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    int width = 0;
    int height = 0;  // negative: rows stored top-down
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks;
    std::vector<std::uint32_t> values;
};

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    put16(out, at, v);
    put16(out, at + 2, v >> 16);
}

std::vector<std::uint8_t> writeBmp(const BmpShape& layout)
{
    const bool core = layout.headerSize == 12;
    const std::size_t masksAfter = layout.headerSize == 40 ? layout.masks.size() * 4 : 0;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t tableAt = 14 + layout.headerSize + masksAfter;
    const std::size_t offset = tableAt + layout.palette.size() * entrySize;
    const int rows = layout.height < 0 ? -layout.height : layout.height;
    const std::size_t rowBytes = (static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
    std::vector<std::uint8_t> out(offset + rowBytes * rows, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, static_cast<std::uint32_t>(offset));
    put32(out, 14, static_cast<std::uint32_t>(layout.headerSize));
    if (core) {
        put16(out, 18, static_cast<std::uint32_t>(layout.width));
        put16(out, 20, static_cast<std::uint32_t>(layout.height));
        put16(out, 22, 1);
        put16(out, 24, static_cast<std::uint32_t>(layout.bitsPerPixel));
    } else {
        put32(out, 18, static_cast<std::uint32_t>(layout.width));
        put32(out, 22, static_cast<std::uint32_t>(layout.height));
        put16(out, 26, 1);
        put16(out, 28, static_cast<std::uint32_t>(layout.bitsPerPixel));
        put32(out, 30, layout.compression);
        put32(out, 46, layout.coloursUsed);
        for (std::size_t i = 0; i < layout.masks.size(); ++i) {
            put32(out, 54 + 4 * i, layout.masks[i]);
        }
    }
    for (std::size_t i = 0; i < layout.palette.size(); ++i) {
        const std::uint32_t c = layout.palette[i];
        out[tableAt + i * entrySize] = static_cast<std::uint8_t>(c);
        out[tableAt + i * entrySize + 1] = static_cast<std::uint8_t>(c >> 8);
        out[tableAt + i * entrySize + 2] = static_cast<std::uint8_t>(c >> 16);
    }
    for (int y = 0; y < rows; ++y) {
        const int fileRow = layout.height < 0 ? y : rows - 1 - y;
        const std::size_t rowAt = offset + rowBytes * fileRow;
        for (int x = 0; x < layout.width; ++x) {
            const std::uint32_t v = layout.values[static_cast<std::size_t>(y) * layout.width + x];
            switch (layout.bitsPerPixel) {
            case 1:
                out[rowAt + x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
                break;
            case 4:
                out[rowAt + x / 2] |= static_cast<std::uint8_t>(v << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                out[rowAt + x] = static_cast<std::uint8_t>(v);
                break;
            case 16:
                put16(out, rowAt + 2 * x, v);
                break;
            case 24:
                out[rowAt + 3 * x] = static_cast<std::uint8_t>(v);
                out[rowAt + 3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                out[rowAt + 3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            default:
                put32(out, rowAt + 4 * x, v);
                break;
            }
        }
    }
    return out;
}

std::vector<std::uint32_t> randomValues(int count, std::uint32_t limit, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
    for (std::uint32_t& v : values) {
        v = limit == 0 ? static_cast<std::uint32_t>(random()) : static_cast<std::uint32_t>(random() % limit);
    }
    return values;
}

// The 8-bit value of the bits of `mask` in `value`: n-bit fields below 8 bits
// scale by 255 / (2^n - 1) with rounding; wider fields keep their top 8 bits.
int maskedChannel(std::uint32_t value, std::uint32_t mask)
{
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const int bits = static_cast<int>(std::log2(static_cast<double>(mask >> shift)) + 1.0);
    const std::uint32_t field = (value & mask) >> shift;
    if (bits >= 8) {
        return static_cast<int>(field >> (bits - 8));
    }
    return static_cast<int>(std::lround(field * 255.0 / ((1u << bits) - 1)));
}

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

struct DecodeCase {
    std::string name;
    BmpShape layout;
    std::function<Pixel(std::uint32_t)> expected;
    PixelFormat format = PixelFormat::Rgb24;
};

std::function<Pixel(std::uint32_t)> fromPalette(const std::vector<std::uint32_t>& palette, std::size_t entries)
{
    return [palette, entries](std::uint32_t index) {
        if (index >= entries) {
            return Pixel{};
        }
        const std::uint32_t c = palette[index];
        return Pixel{static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)};
    };
}

std::function<Pixel(std::uint32_t)> fromMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return [=](std::uint32_t v) {
        return Pixel{maskedChannel(v, r), maskedChannel(v, g), maskedChannel(v, b), a == 0 ? 255 : maskedChannel(v, a)};
    };
}

BmpShape paletted(int bpp, int width, int height, std::size_t paletteSize, std::uint32_t indexLimit, unsigned seed)
{
    BmpShape layout;
    layout.bitsPerPixel = bpp;
    layout.width = width;
    layout.height = height;
    layout.palette = randomValues(static_cast<int>(paletteSize), 1u << 24, seed);
    layout.values = randomValues(width * (height < 0 ? -height : height), indexLimit, seed + 1);
    return layout;
}

std::vector<DecodeCase> decodeCases()
{
    std::vector<DecodeCase> cases;
    auto add = [&cases](const std::string& name, BmpShape layout, std::function<Pixel(std::uint32_t)> expected,
                        PixelFormat format = PixelFormat::Rgb24) {
        cases.push_back(DecodeCase{name, std::move(layout), std::move(expected), format});
    };

    BmpShape layout = paletted(1, 11, 3, 2, 2, 1);
    add("1 bpp bottom-up", layout, fromPalette(layout.palette, 2));
    layout = paletted(1, 9, -2, 1, 2, 2);
    layout.coloursUsed = 1;
    add("1 bpp with one colour, index 1 is black", layout, fromPalette(layout.palette, 1));
    layout = paletted(4, 5, -3, 16, 16, 3);
    add("4 bpp top-down, odd width", layout, fromPalette(layout.palette, 16));
    layout = paletted(4, 6, 2, 3, 16, 4);
    layout.coloursUsed = 3;
    add("4 bpp with three colours", layout, fromPalette(layout.palette, 3));
    layout = paletted(8, 7, 4, 256, 256, 5);
    add("8 bpp", layout, fromPalette(layout.palette, 256));
    layout = paletted(8, 3, 3, 4, 256, 6);
    layout.coloursUsed = 4;
    add("8 bpp with a short table", layout, fromPalette(layout.palette, 4));
    layout = paletted(8, 5, 2, 256, 256, 7);
    layout.headerSize = 12;
    add("8 bpp with a core header", layout, fromPalette(layout.palette, 256));
    layout = paletted(4, 3, 2, 16, 16, 8);
    layout.headerSize = 124;
    add("4 bpp with a V5 header", layout, fromPalette(layout.palette, 16));

    layout = BmpShape{};
    layout.bitsPerPixel = 16;
    layout.width = 5;
    layout.height = 3;
    layout.values = randomValues(15, 1u << 16, 9);
    add("16 bpp is 5-5-5", layout, fromMasks(0x7C00, 0x03E0, 0x001F, 0));
    layout.compression = kBitfields;
    layout.masks = {0xF800, 0x07E0, 0x001F};
    add("16 bpp bit fields 5-6-5", layout, fromMasks(0xF800, 0x07E0, 0x001F, 0));
    layout.headerSize = 108;
    layout.height = -3;
    layout.masks = {0x000F, 0x00F0, 0x0F00, 0xF000};
    add("16 bpp V4 4-4-4 top-down, alpha ignored", layout, fromMasks(0x000F, 0x00F0, 0x0F00, 0));

    layout = BmpShape{};
    layout.width = 5;
    layout.height = 3;
    layout.values = randomValues(15, 1u << 24, 10);
    add("24 bpp bottom-up", layout, fromMasks(0xFF0000, 0x00FF00, 0x0000FF, 0));
    layout.height = -3;
    add("24 bpp top-down", layout, fromMasks(0xFF0000, 0x00FF00, 0x0000FF, 0));
    layout.headerSize = 108;
    add("24 bpp with a V4 header", layout, fromMasks(0xFF0000, 0x00FF00, 0x0000FF, 0));

    layout = BmpShape{};
    layout.bitsPerPixel = 32;
    layout.width = 4;
    layout.height = 3;
    layout.values = randomValues(12, 0, 11);
    layout.values[0] &= 0x00FFFFFF;
    add("32 bpp keeps its alpha", layout, fromMasks(0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), PixelFormat::Rgba32);
    for (std::uint32_t& v : layout.values) {
        v &= 0x00FFFFFF;
    }
    add("32 bpp with alpha all zero is opaque", layout, fromMasks(0xFF0000, 0x00FF00, 0x0000FF, 0),
        PixelFormat::Rgba32);
    layout.values = randomValues(12, 0, 12);
    layout.compression = kBitfields;
    layout.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    add("32 bpp bit fields without alpha mask are opaque", layout, fromMasks(0xFF, 0xFF00, 0xFF0000, 0),
        PixelFormat::Rgba32);
    layout.headerSize = 124;
    layout.masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    add("32 bpp V5 bit fields with alpha mask", layout, fromMasks(0xFF00, 0xFF0000, 0xFF000000, 0xFF),
        PixelFormat::Rgba32);
    layout.headerSize = 40;
    layout.compression = kAlphaBitfields;
    layout.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
    layout.values[5] |= 0xC0000000;
    add("32 bpp 10-10-10-2 alpha bit fields", layout, fromMasks(0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000),
        PixelFormat::Rgba32);
    return cases;
}

TEST(Bmp, DecodesEveryDepthAndLayoutPixelForPixel)
{
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = writeBmp(c.layout);
        Image image;
        ASSERT_TRUE(decodeImage(file.data(), file.size(), image));
        ASSERT_EQ(image.width, c.layout.width);
        ASSERT_EQ(image.height, std::abs(c.layout.height));
        ASSERT_EQ(image.format, c.format);
        bool same = true;
        for (int y = 0; y < image.height && same; ++y) {
            for (int x = 0; x < image.width && same; ++x) {
                const Pixel want = c.expected(c.layout.values[static_cast<std::size_t>(y) * image.width + x]);
                const std::uint8_t* p = pixelAt(image, x, y);
                const Pixel got{p[0], p[1], p[2], image.format == PixelFormat::Rgba32 ? p[3] : 255};
                same = got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a;
                EXPECT_TRUE(same) << "pixel (" << x << ", " << y << "): got " << got.r << "," << got.g << ","
                                  << got.b << "," << got.a << " expected " << want.r << "," << want.g << ","
                                  << want.b << "," << want.a;
            }
        }
    }
}

// A valid 24-bit file that the damaged cases start from.
BmpShape plainShape()
{
    BmpShape layout;
    layout.width = 5;
    layout.height = 3;
    layout.values = randomValues(15, 1u << 24, 20);
    return layout;
}

TEST(Bmp, RefusesDamagedAndAbsurdFiles)
{
    struct Damage {
        std::string name;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    auto set32 = [](std::size_t at, std::uint32_t v) {
        return [at, v](std::vector<std::uint8_t>& f) { put32(f, at, v); };
    };
    const std::vector<Damage> damages = {
        {"cut inside the file header", [](std::vector<std::uint8_t>& f) { f.resize(12); }},
        {"cut inside the info header", [](std::vector<std::uint8_t>& f) { f.resize(40); }},
        {"pixel data cut short", [](std::vector<std::uint8_t>& f) { f.resize(f.size() - 8); }},
        {"width 0", set32(18, 0)},
        {"height 0", set32(22, 0)},
        {"negative width", set32(18, static_cast<std::uint32_t>(-5))},
        {"smallest height", set32(22, 0x80000000u)},
        {"100000 x 100000", [](std::vector<std::uint8_t>& f) { put32(f, 18, 100000); put32(f, 22, 100000); }},
        {"8193 x 8193, just over the pixel limit",
         [](std::vector<std::uint8_t>& f) { put32(f, 18, 8193); put32(f, 22, 8193); }},
        {"widest row", set32(18, 0x7FFFFFFF)},
        {"pixel offset past the end", set32(10, 100000)},
        {"pixel offset inside the header", set32(10, 20)},
        {"largest pixel offset", set32(10, 0xFFFFFFFF)},
        {"RLE8", set32(30, kRle8)},
        {"RLE4", set32(30, kRle4)},
        {"JPEG", set32(30, kJpeg)},
        {"unknown compression", set32(30, 77)},
        {"bit fields on 24 bpp", set32(30, kBitfields)},
        {"2 bpp", [](std::vector<std::uint8_t>& f) { put16(f, 28, 2); }},
        {"0 bpp", [](std::vector<std::uint8_t>& f) { put16(f, 28, 0); }},
        {"header size 0", set32(14, 0)},
        {"header size 20", set32(14, 20)},
        {"header size past the end", set32(14, 0xFFFFFFF0u)},
        {"bit field masks missing",
         [](std::vector<std::uint8_t>& f) {
             put16(f, 28, 32);
             put32(f, 30, kBitfields);
             f.resize(56);
         }},
    };
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> file = writeBmp(plainShape());
        damage.apply(file);
        // A copy of exactly the damaged size, so any read past it is caught.
        const std::vector<std::uint8_t> exact(file.begin(), file.end());
        Image image;
        EXPECT_FALSE(decodeBmp(exact.data(), exact.size(), image)) << damage.name;
        EXPECT_TRUE(isEmpty(image)) << damage.name;
    }
}

// The reason of a refusal names what is wrong, for the command-line tool.
TEST(Bmp, RefusalsSayWhy)
{
    struct Case {
        std::string expected;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    auto set32 = [](std::size_t at, std::uint32_t v) {
        return [at, v](std::vector<std::uint8_t>& f) { put32(f, at, v); };
    };
    const std::vector<Case> cases = {
        {"BMP: the file does not start with \"BM\"", [](std::vector<std::uint8_t>& f) { f[1] = 'X'; }},
        {"BMP: the file header is cut short", [](std::vector<std::uint8_t>& f) { f.resize(12); }},
        {"BMP: the header is cut short", [](std::vector<std::uint8_t>& f) { f.resize(40); }},
        {"BMP: a header of 20 bytes is not supported", set32(14, 20)},
        {"BMP: unknown compression 77", set32(30, 77)},
        {"BMP: bit-field masks with 24 bits per pixel", set32(30, kBitfields)},
        {"BMP: 2 bits per pixel is not supported", [](std::vector<std::uint8_t>& f) { put16(f, 28, 2); }},
        {"BMP: the size 0 x 3 is empty or too large", set32(18, 0)},
        {"BMP: the size 8193 x 8193 is empty or too large",
         [](std::vector<std::uint8_t>& f) { put32(f, 18, 8193); put32(f, 22, 8193); }},
        {"BMP: the pixel data lies outside the file", set32(10, 100000)},
        {"BMP: the pixel data lies outside the file", set32(10, 20)},
        {"BMP: the pixel data is cut short", [](std::vector<std::uint8_t>& f) { f.resize(f.size() - 8); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = writeBmp(plainShape());
        c.apply(file);
        Image image;
        const Result bmp = decodeBmp(file.data(), file.size(), image);
        EXPECT_FALSE(bmp) << c.expected;
        EXPECT_EQ(bmp.reason, c.expected);
        const Result any = decodeImage(file.data(), file.size(), image);
        EXPECT_FALSE(any) << c.expected;
        // Recognised as PNG once it no longer starts with "BM".
        EXPECT_EQ(any.reason, file[1] == 'M' ? c.expected : "PNG: not a PNG file");
    }
}

TEST(Bmp, EveryTruncationBeforeTheLastPixelFails)
{
    // 5 pixels of 24 bits: 15 bytes and 1 byte of padding per row; the last
    // row's padding may be missing.
    const std::vector<std::uint8_t> file = writeBmp(plainShape());
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        Image image;
        EXPECT_EQ(decodeBmp(cut.data(), cut.size(), image).ok, length >= file.size() - 1) << length;
    }
}

TEST(Bmp, FailureLeavesTheImageUnchanged)
{
    Image image;
    ASSERT_TRUE(createImage(image, 3, 2, PixelFormat::Rgb24));
    std::vector<std::uint8_t> file = writeBmp(plainShape());
    put32(file, 30, kRle8);
    EXPECT_FALSE(decodeBmp(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
}

// A run-length file: the headers and colour table of `layout`, then `stream`
// in place of the pixel rows.
std::vector<std::uint8_t> writeRunLength(BmpShape layout, const std::vector<std::uint8_t>& stream)
{
    layout.values.assign(static_cast<std::size_t>(layout.width) * std::abs(layout.height), 0);
    std::vector<std::uint8_t> file = writeBmp(layout);
    const std::uint32_t offset = file[10] | (file[11] << 8) | (file[12] << 16) | (file[13] << 24);
    file.resize(offset);
    file.insert(file.end(), stream.begin(), stream.end());
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

std::uint32_t tableColour(std::uint32_t index)
{
    return (index << 16) | ((255 - index) << 8) | ((index * 7) & 0xFF);
}

BmpShape runLengthShape(int bitsPerPixel, int width, int height)
{
    BmpShape layout;
    layout.bitsPerPixel = bitsPerPixel;
    layout.compression = bitsPerPixel == 8 ? kRle8 : kRle4;
    layout.width = width;
    layout.height = height;
    for (std::uint32_t i = 0; i < (1u << bitsPerPixel); ++i) {
        layout.palette.push_back(tableColour(i));
    }
    return layout;
}

// Each stream is decoded to the expected indices, top row first (the file
// stores the bottom row first); unreached pixels are index 0.
TEST(Bmp, DecodesRunLengthStreams)
{
    struct Case {
        const char* name;
        int bitsPerPixel;
        int width;
        int height;
        std::vector<std::uint8_t> stream;
        std::vector<std::uint32_t> indices;
    };
    const Case cases[] = {
        {"runs, end of line, end of bitmap", 8, 4, 2,
         {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, {2, 2, 3, 3, 1, 1, 1, 1}},
        {"literal groups, the odd one padded", 8, 4, 2,
         {0, 3, 5, 6, 7, 0, 1, 8, 0, 0, 0, 4, 9, 10, 11, 12, 0, 1}, {9, 10, 11, 12, 5, 6, 7, 8}},
        {"a delta skips pixels", 8, 4, 3,
         {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0}},
        {"a run is clipped to its row", 8, 4, 2,
         {9, 4, 0, 0, 2, 5, 0, 1}, {5, 5, 0, 0, 4, 4, 4, 4}},
        {"a literal group is clipped to its row", 8, 2, 2,
         {0, 3, 1, 2, 3, 0, 0, 0, 1, 4, 0, 1}, {4, 0, 1, 2}},
        {"no end code", 8, 4, 2, {2, 7}, {0, 0, 0, 0, 7, 7, 0, 0}},
        {"data stops inside a literal group", 8, 4, 2, {0, 4, 1, 2}, {0, 0, 0, 0, 1, 2, 0, 0}},
        {"data stops inside a delta", 8, 4, 1, {1, 3, 0, 2, 1}, {3, 0, 0, 0}},
        {"lines past the top are ignored", 8, 4, 1, {4, 1, 0, 0, 4, 2, 0, 1}, {1, 1, 1, 1}},
        {"a delta past the top", 8, 4, 1, {0, 2, 0, 5, 1, 1}, {0, 0, 0, 0}},
        {"empty stream", 8, 2, 1, {}, {0, 0}},
        {"RLE4 runs alternate two indices", 4, 4, 2,
         {4, 0x12, 0, 0, 3, 0x34, 0, 1}, {3, 4, 3, 0, 1, 2, 1, 2}},
        {"RLE4 literal groups of nibbles, padded to 16 bits", 4, 4, 2,
         {0, 3, 0x56, 0x70, 1, 0x80, 0, 0, 0, 5, 0x9A, 0xBC, 0xD0, 0, 0, 1},
         {9, 10, 11, 12, 5, 6, 7, 8}},
        {"RLE4 data stops inside a literal group", 4, 4, 1, {0, 4, 0xAB}, {10, 11, 0, 0}},
        {"RLE4 delta", 4, 3, 2, {1, 0xF0, 0, 2, 1, 1, 1, 0xE0, 0, 1}, {0, 0, 14, 15, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = writeRunLength(runLengthShape(c.bitsPerPixel, c.width, c.height), c.stream);
        const std::vector<std::uint8_t> exact(file.begin(), file.end());
        Image image;
        const Result decoded = decodeBmp(exact.data(), exact.size(), image);
        ASSERT_TRUE(decoded) << decoded.reason;
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(image.format, PixelFormat::Rgb24);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t expected = tableColour(c.indices[static_cast<std::size_t>(y) * c.width + x]);
                const Rgb got = pixelColour(image, x, y);
                EXPECT_EQ((std::uint32_t{got.r} << 16) | (got.g << 8) | got.b, expected) << x << "," << y;
            }
        }
    }
}

TEST(Bmp, RefusesRunLengthFilesWithTheirReason)
{
    struct Case {
        const char* name;
        int bitsPerPixel;
        std::uint32_t compression;
        int width;
        int height;
        const char* reason;
    };
    const Case cases[] = {
        {"RLE8 on 4 bits", 4, kRle8, 4, 2, "BMP: RLE8 on 4 bits per pixel"},
        {"RLE4 on 8 bits", 8, kRle4, 4, 2, "BMP: RLE4 on 8 bits per pixel"},
        {"stored top-down", 8, kRle8, 4, -2, "BMP: a run-length image stored top-down"},
        {"100000 x 100000", 8, kRle8, 100000, 100000, "BMP: the size 100000 x 100000 is empty or too large"},
        {"8193 x 8193", 4, kRle4, 8193, 8193, "BMP: the size 8193 x 8193 is empty or too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpShape layout = runLengthShape(c.bitsPerPixel, 1, 1);
        layout.compression = c.compression;
        std::vector<std::uint8_t> file = writeRunLength(layout, {1, 1, 0, 1});
        put32(file, 18, static_cast<std::uint32_t>(c.width));
        put32(file, 22, static_cast<std::uint32_t>(c.height));
        Image image;
        const Result decoded = decodeBmp(file.data(), file.size(), image);
        EXPECT_FALSE(decoded);
        EXPECT_EQ(decoded.reason, c.reason);
        EXPECT_TRUE(isEmpty(image));
    }
}

}  // namespace
