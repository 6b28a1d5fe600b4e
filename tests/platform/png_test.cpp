/*
 * Tests the PNG encoder and decoder and content-based image loading. Helpers build seeded random
 * or tiled RGB images, split a PNG into CRC-checked chunks and hand-build PNGs with makePng.
 * Encoding tests check the chunk order, the zlib header, the unfiltered scanlines and the Adler-32
 * checksum, then decode the result with libpng's simplified reader and with the project's own
 * decoders. Fault hooks for deflate and allocation are armed just around one encodePng call and
 * cleared right after it. Refusal tests expect decoding to fail with a reason and leave the image
 * empty.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "platform/parallel_deflate.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/zlib_faults.h"

namespace {

// Three draws from a seeded mt19937 per pixel, cut to bytes, so a seed always gives the same
// picture. EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions
// returning void.
Image randomRgb(int width, int height, unsigned seed)
{
    Image image;
    EXPECT_TRUE(createImage(image, width, height, PixelFormat::Rgb24));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixelColour(image, x, y,
                           Rgb{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                               static_cast<std::uint8_t>(random())});
        }
    }
    return image;
}

// Reads four bytes most significant first, the order PNG uses for lengths and CRCs; bytes 0,0,0,37
// give 37.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Inverse of bigEndian32, writing shifts 24, 16, 8, 0; the value 0x0102 appends 0, 0, 1, 2.
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// One chunk with its four-letter type and its payload only; the length and CRC fields are checked
// by readChunks and not kept.
struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits a PNG file into its chunks, checking the signature and every CRC.
std::vector<Chunk> readChunks(const std::vector<std::uint8_t>& png)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    EXPECT_GE(png.size(), 8u);
    EXPECT_TRUE(std::equal(kSignature, kSignature + 8, png.begin()));
    std::size_t at = 8;
    // Each chunk costs 12 bytes beyond its data (length, type, CRC), so fewer than 12 left means
    // no further chunk; leftovers are caught by the check after the loop.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian32(&png[at]);
        EXPECT_LE(at + 12 + length, png.size());
        Chunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the count length + 4.
        const uLong crc = crc32(0, &png[at + 4], length + 4);
        EXPECT_EQ(crc, bigEndian32(&png[at + 8 + length])) << chunk.type;
        chunks.push_back(chunk);
        at += 12 + length;
    }
    // A file whose chunks do not end exactly at its last byte leaves `at` short of the size.
    EXPECT_EQ(at, png.size());
    return chunks;
}

TEST(Png, EncodedFileHoldsOnlyIhdrIdatIendWithUnfilteredRowsAtLevelNine)
{
    const Image image = randomRgb(37, 11, 1);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(image, png));
    const std::vector<Chunk> chunks = readChunks(png);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    std::vector<std::uint8_t> stream;
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT");
        stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
    }

    // Width 37 and height 11 big-endian, bit depth 8, colour type 2 (truecolour), then
    // compression, filter and interlace methods all 0.
    const std::vector<std::uint8_t> ihdrExpected = {0, 0, 0, 37, 0, 0, 0, 11, 8, 2, 0, 0, 0};
    EXPECT_EQ(chunks.front().data, ihdrExpected);

    // zlib header: FLEVEL 3 is what level 9 writes.
    ASSERT_GE(stream.size(), 2u);
    // FLEVEL sits in the top two bits of the second zlib header byte.
    EXPECT_EQ(stream[1] >> 6, 3);
    // Each row is one filter byte plus 37 * 3 pixel bytes, 112 in all, times 11 rows gives 1232;
    // one spare byte means a longer stream shows up in the size check below.
    std::vector<std::uint8_t> raw(11 * (1 + 37 * 3) + 1);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    ASSERT_EQ(rawSize, 11u * (1 + 37 * 3));
    for (int y = 0; y < 11; ++y) {
        const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * (1 + 37 * 3)];
        // Filter type 0 (None) means the rest of the row must equal the source pixels byte for
        // byte.
        EXPECT_EQ(row[0], 0) << "filter byte of row " << y;
        EXPECT_TRUE(std::equal(row + 1, row + 1 + 37 * 3, pixelAt(image, 0, y))) << "row " << y;
    }
}

// Decodes with libpng's simplified reader into packed RGB rows; empty, after
// a failure, when libpng refuses the file.
std::vector<std::uint8_t> libpngPixels(const std::vector<std::uint8_t>& png, int& width, int& height)
{
    // The simplified API needs a zeroed png_image with its version set before begin_read.
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> pixels;
    if (png_image_begin_read_from_memory(&decoded, png.data(), png.size()) == 0) {
        ADD_FAILURE() << "libpng refuses the file: " << decoded.message;
        return pixels;
    }
    // Asking for PNG_FORMAT_RGB makes libpng convert to 3 bytes per pixel, so PNG_IMAGE_SIZE gives
    // width * 3 * height.
    decoded.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(decoded));
    // A row stride of 0 asks for packed rows; no background and no colormap are passed.
    if (png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "libpng cannot decode the file: " << decoded.message;
        pixels.clear();
    }
    // Reached also when finish_read fails, so width and height are still reported; after a
    // begin_read failure the caller's values stay as they were.
    width = static_cast<int>(decoded.width);
    height = static_cast<int>(decoded.height);
    return pixels;
}

TEST(Png, EncodedImagesDecodeWithLibpngToTheSamePixels)
{
    struct Size {
        int width;
        int height;
    };
    unsigned seed = 2;
    // A single pixel, a square, a tall thin and a wide flat shape; the seed rises so each image
    // differs.
    for (const Size& size : {Size{1, 1}, Size{8, 8}, Size{96, 64}, Size{5, 300}, Size{401, 3}}) {
        const Image image = randomRgb(size.width, size.height, seed++);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(image, png));
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> pixels = libpngPixels(png, width, height);
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(width, size.width);
        ASSERT_EQ(height, size.height);
        for (int y = 0; y < size.height; ++y) {
            // Row y of libpng's packed output starts at y * width * 3.
            ASSERT_TRUE(std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(y) * size.width * 3,
                                   pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * size.width * 3,
                                   pixelAt(image, 0, y)))
                << size.width << " x " << size.height << ", row " << y;
        }
        // Our own decoder reads it back too.
        Image back;
        // decodeImage picks the decoder from the bytes, so this also checks that the encoded file
        // is recognised as PNG.
        ASSERT_TRUE(decodeImage(png.data(), png.size(), back));
        ASSERT_EQ(back.format, PixelFormat::Rgb24);
        for (int y = 0; y < size.height; ++y) {
            ASSERT_TRUE(std::equal(pixelAt(back, 0, y), pixelAt(back, 0, y) + size.width * 3, pixelAt(image, 0, y)));
        }
    }
}

// A picture made like a map: 8 x 8 tiles drawn at random from a small set,
// so that deflate finds long matches, also across stripe boundaries.
Image tiledRgb(int width, int height, unsigned seed)
{
    // Six 8 x 8 tiles whose bytes are only 0, 60, 120 or 180, so colours and whole tiles repeat
    // often.
    constexpr int kTiles = 6;
    std::mt19937 random(seed);
    std::vector<std::uint8_t> tiles(kTiles * 8 * 8 * 3);
    for (std::uint8_t& byte : tiles) {
        // Parsed as (random() % 4) * 60.
        byte = static_cast<std::uint8_t>(random() % 4 * 60);
    }
    // Rounded up so a partial tile at the right edge still has a cell; width 1000 gives 125
    // columns, 2040 gives 255.
    const int columns = (width + 7) / 8;
    std::vector<int> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>((height + 7) / 8));
    for (int& cell : cells) {
        cell = static_cast<int>(random() % kTiles);
    }
    Image image;
    EXPECT_TRUE(createImage(image, width, height, PixelFormat::Rgb24));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = pixelAt(image, 0, y);
        for (int x = 0; x < width; ++x) {
            // Cells are row-major over the tile grid; the pixel inside the tile is (y % 8) * 8 + x
            // % 8 after the tile's 64 pixels, times 3 bytes.
            const int tile = cells[static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(columns) + x / 8];
            const std::uint8_t* pixel = &tiles[static_cast<std::size_t>((tile * 8 + y % 8) * 8 + x % 8) * 3];
            std::copy(pixel, pixel + 3, out + static_cast<std::ptrdiff_t>(x) * 3);
        }
    }
    return image;
}

// The bytes deflate must carry: one filter byte per row plus three per pixel; 37 x 11 gives 112 *
// 11 = 1232.
std::size_t scanlineBytes(int width, int height)
{
    return (static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height);
}

// The scanlines a PNG of `image` must hold: filter byte 0, then the pixels.
std::vector<std::uint8_t> expectedScanlines(const Image& image)
{
    // The same unfiltered layout the first test checks: a 0 byte before every row.
    std::vector<std::uint8_t> scanlines;
    for (int y = 0; y < image.height; ++y) {
        scanlines.push_back(0);
        scanlines.insert(scanlines.end(), pixelAt(image, 0, y), pixelAt(image, 0, y) + image.width * 3);
    }
    return scanlines;
}

// A named picture size, used in SCOPED_TRACE labels.
struct Shape {
    std::string name;
    int width;
    int height;
};

// The shape with the fewest rows whose scanlines hold exactly `bytes` bytes.
Shape shapeOfScanlineBytes(const std::string& name, std::size_t bytes)
{
    // Tries heights from 1 up; a height fits when it splits `bytes` into equal rows of 1 + 3w
    // bytes with w at least 1. For 8 bytes, height 1 leaves 7, which does not fit, height 2 gives
    // rows of 4, so width 1.
    for (std::size_t height = 1; height <= bytes; ++height) {
        if (bytes % height == 0 && (bytes / height - 1) % 3 == 0 && bytes / height > 1) {
            return {name, static_cast<int>((bytes / height - 1) / 3), static_cast<int>(height)};
        }
    }
    // The 1 x 1 fallback keeps the loop running after the failure is reported.
    ADD_FAILURE() << "no shape holds " << bytes << " bytes";
    return {name, 1, 1};
}

// The zlib stream carried by the IDAT chunks, checked to sit between IHDR and
// IEND with nothing else in the file.
std::vector<std::uint8_t> idatStream(const std::vector<std::uint8_t>& png)
{
    const std::vector<Chunk> chunks = readChunks(png);
    std::vector<std::uint8_t> stream;
    EXPECT_GE(chunks.size(), 3u);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Position decides the expected type: first IHDR, last IEND, everything between IDAT; only
        // IDAT payloads join the stream.
        const std::string expected = i == 0 ? "IHDR" : i + 1 == chunks.size() ? "IEND" : "IDAT";
        EXPECT_EQ(chunks[i].type, expected) << "chunk " << i;
        if (chunks[i].type == "IDAT") {
            stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
        }
    }
    return stream;
}

TEST(Png, ParallelStreamDecodesToTheSourcePixelsAtEveryStripeBoundary)
{
    // The width whose single scanline, 1 + 3w bytes, is exactly one stripe; the ASSERT below
    // confirms the division left no remainder.
    const int stripeRow = static_cast<int>((kDeflateStripeBytes - 1) / 3);
    // Sizes cluster around the stripe length: exact, one over, one short of two, rows of exactly a
    // stripe, and one row of 3 * stripe + 1 bytes spanning more than three stripes.
    const std::vector<Shape> shapes = {
        {"one pixel", 1, 1},
        {"one row", 700, 1},
        {"a stripe boundary inside a row", 1000, 400},
        shapeOfScanlineBytes("exactly one stripe", kDeflateStripeBytes),
        shapeOfScanlineBytes("one byte over one stripe", kDeflateStripeBytes + 1),
        shapeOfScanlineBytes("one byte short of two stripes", 2 * kDeflateStripeBytes - 1),
        {"rows exactly one stripe long", stripeRow, 3},
        {"a width of the stripe size in pixels", static_cast<int>(kDeflateStripeBytes), 1},
        {"a map picture of several stripes", 2040, 520},
    };
    // Rows of 1000 pixels are 3001 bytes; a stripe size that is no multiple of that puts a
    // boundary inside a row, as the shape's name says.
    ASSERT_NE(kDeflateStripeBytes % (1 + 1000 * 3), 0u);
    ASSERT_EQ(scanlineBytes(stripeRow, 1), kDeflateStripeBytes);
    unsigned seed = 40;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name + " (" + std::to_string(shape.width) + " x " + std::to_string(shape.height) + ")");
        const Image image = tiledRgb(shape.width, shape.height, seed++);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(image, png));
        const std::vector<std::uint8_t> stream = idatStream(png);

        // The header announces a 32 KiB window and maximum compression.
        ASSERT_GE(stream.size(), 6u);
        // 0x78 is deflate with a 32 KiB window; 0xDA sets FLEVEL 3 and no preset dictionary, and
        // 0x78DA = 30938 = 31 * 998 satisfies the header check.
        EXPECT_EQ(stream[0], 0x78);
        EXPECT_EQ(stream[1], 0xDA);
        EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
        EXPECT_EQ(stream[1] >> 6, 3);

        // zlib reads it as one stream that ends exactly at the last IDAT's end,
        // with the Adler-32 of the scanlines.
        const std::vector<std::uint8_t> scanlines = expectedScanlines(image);
        // One spare byte, as before, so extra output fails the size check rather than being cut
        // off.
        std::vector<std::uint8_t> inflated(scanlines.size() + 1);
        uLongf inflatedSize = static_cast<uLongf>(inflated.size());
        // On entry the source length; uncompress2 sets it to the bytes it used, which must be the
        // whole stream, so the stripes form one stream with nothing after its end.
        uLong consumed = static_cast<uLong>(stream.size());
        ASSERT_EQ(uncompress2(inflated.data(), &inflatedSize, stream.data(), &consumed), Z_OK);
        EXPECT_EQ(consumed, stream.size());
        ASSERT_EQ(inflatedSize, scanlines.size());
        inflated.resize(inflatedSize);
        EXPECT_TRUE(inflated == scanlines);
        // adler32 with a null buffer returns the starting value; the stream's last four bytes hold
        // the scanlines' Adler-32 big-endian.
        const uLong adler = adler32(adler32(0, nullptr, 0), scanlines.data(), static_cast<uInt>(scanlines.size()));
        EXPECT_EQ(bigEndian32(&stream[stream.size() - 4]), adler);

        // libpng's simple reader (up to its default width limit) and our
        // decoder give back the source pixels.
        const std::size_t rowBytes = static_cast<std::size_t>(shape.width) * 3;
        // Shapes wider than libpng's default user width limit are checked only with our decoder.
        if (shape.width <= PNG_USER_WIDTH_MAX) {
            int width = 0;
            int height = 0;
            const std::vector<std::uint8_t> pixels = libpngPixels(png, width, height);
            EXPECT_EQ(width, shape.width);
            EXPECT_EQ(height, shape.height);
            ASSERT_EQ(pixels.size(), rowBytes * static_cast<std::size_t>(shape.height));
            // Counting rows that differ gives one failure per shape instead of hundreds for a
            // large picture.
            int differingRows = 0;
            for (int y = 0; y < shape.height; ++y) {
                const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
                differingRows += std::equal(row, row + static_cast<std::ptrdiff_t>(rowBytes), pixelAt(image, 0, y)) ? 0 : 1;
            }
            EXPECT_EQ(differingRows, 0);
        }
        Image back;
        // decodePng is called directly here, not through format detection.
        ASSERT_TRUE(decodePng(png.data(), png.size(), back));
        ASSERT_EQ(back.width, shape.width);
        ASSERT_EQ(back.height, shape.height);
        int differingRows = 0;
        for (int y = 0; y < shape.height; ++y) {
            differingRows += std::equal(pixelAt(back, 0, y), pixelAt(back, 0, y) + rowBytes, pixelAt(image, 0, y)) ? 0 : 1;
        }
        EXPECT_EQ(differingRows, 0);
    }
}

TEST(Png, EncodeRefusesEmptyAndAlphaImages)
{
    // Prefilled so the final check proves a refused encode leaves the output untouched.
    std::vector<std::uint8_t> png = {1, 2, 3};
    Image empty;
    EXPECT_EQ(encodePng(empty, png).reason, "the picture is empty");
    Image withAlpha;
    ASSERT_TRUE(createImage(withAlpha, 4, 4, PixelFormat::Rgba32));
    EXPECT_EQ(encodePng(withAlpha, png).reason, "the picture has alpha, which is not written");
    EXPECT_EQ(png, (std::vector<std::uint8_t>{1, 2, 3}));
}

// An encoding that fails says why, with zlib's own message when zlib refuses,
// and leaves the output alone.
TEST(Png, EncodeFailuresGiveTheirReason)
{
    // Encoded once without faults; its size sets up the third case, where an allocation of exactly
    // that size fails.
    const Image image = randomRgb(300, 200, 4);
    std::vector<std::uint8_t> reference;
    ASSERT_TRUE(encodePng(image, reference));
    struct Case {
        const char* name;
        bool zlibFails;
        std::size_t allocationFrom;  // the first allocation of this many bytes or more fails; 0: none
        std::size_t allocationOf;    // the first allocation of exactly this many bytes fails; 0: none
        const char* reason;
    };
    // Each case ends in a refusal with its reason; the second fails the first allocation of 64 KiB
    // or more.
    const Case cases[] = {
        {"zlib refuses the stream", true, 0, 0, "zlib: stream error"},
        {"no memory while compressing", false, std::size_t{64} << 10, 0, "not enough memory for the picture"},
        {"no memory for the file's bytes", false, 0, reference.size(), "not enough memory for the picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> png = {1, 2, 3};
        // Faults are armed just before the encode and cleared straight after, before any check, so
        // allocations made by the checks are not failed.
        failDeflate(c.zlibFails);
        failNextAllocationFrom(c.allocationFrom);
        failNextAllocationOf(c.allocationOf);
        const Result encoded = encodePng(image, png);
        failNextAllocationOf(0);
        failNextAllocationFrom(0);
        failDeflate(false);
        EXPECT_EQ(encoded.reason, c.reason);
        EXPECT_EQ(png, (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

// A hand-made PNG: IHDR, the given extra chunks before IDAT, one IDAT of the
// compressed scanlines (each already starting with its filter byte), IEND.
std::vector<std::uint8_t> makePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                  const std::vector<Chunk>& extra, const std::vector<std::uint8_t>& scanlines,
                                  int interlace = 0)
{
    // The eight-byte PNG signature.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes length, type, data, then a CRC over the type and data just appended, found through
    // typeAt.
    auto addChunk = [&out](const std::string& type, const std::vector<std::uint8_t>& data) {
        appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
        const std::size_t typeAt = out.size();
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        appendBigEndian32(out, static_cast<std::uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(data.size() + 4))));
    };
    std::vector<std::uint8_t> ihdr;
    appendBigEndian32(ihdr, width);
    appendBigEndian32(ihdr, height);
    // Bit depth and colour type as given, compression and filter method 0, then the interlace
    // method.
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                             static_cast<std::uint8_t>(interlace)});
    addChunk("IHDR", ihdr);
    for (const Chunk& chunk : extra) {
        addChunk(chunk.type, chunk.data);
    }
    // compressBound is zlib's worst case, so compress cannot run out of room; scanlines go in
    // unchanged, so they must already carry their filter bytes.
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(scanlines.size())));
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    EXPECT_EQ(compress(compressed.data(), &compressedSize, scanlines.data(), static_cast<uLong>(scanlines.size())),
              Z_OK);
    compressed.resize(compressedSize);
    addChunk("IDAT", compressed);
    addChunk("IEND", {});
    return out;
}

// Channels are ints so failure messages print numbers; uint8_t values would be streamed as
// characters.
struct Rgba {
    int r;
    int g;
    int b;
    int a;
};

// One hand-made file with the format and the six pixels the decoder must give.
struct PngCase {
    std::string name;
    std::vector<std::uint8_t> file;
    PixelFormat format;
    std::vector<Rgba> pixels;  // 3 x 2, top row first
};

std::vector<PngCase> pngCases()
{
    // Four palette entries: (10,20,30), (40,50,60), (70,80,90), (255,0,128).
    const Chunk palette{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 0, 128}};
    // Two rows, each a filter byte 0 then three samples: indices 0 1 2, then 3 3 0.
    const std::vector<std::uint8_t> paletteRows = {0, 0, 1, 2, 0, 3, 3, 0};
    const std::vector<std::uint8_t> greyRows = {0, 0, 128, 255, 0, 7, 8, 9};
    std::vector<PngCase> cases;
    // No tRNS, so the palette image comes out as Rgb24 with every pixel opaque.
    cases.push_back({"palette, 8 bits", makePng(3, 2, 8, 3, {palette}, paletteRows), PixelFormat::Rgb24,
                     {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
                      {255, 0, 128, 255}, {255, 0, 128, 255}, {10, 20, 30, 255}}});
    // 2-bit indices packed four to a byte: 0 1 2 / 3 3 0.
    cases.push_back({"palette, 2 bits", makePng(3, 2, 2, 3, {palette}, {0, 0x18, 0, 0xF0}), PixelFormat::Rgb24,
                     {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
                      {255, 0, 128, 255}, {255, 0, 128, 255}, {10, 20, 30, 255}}});
    // tRNS gives alpha to palette entries 0 and 1 only (0 and 100); later entries stay 255 and the
    // output gains an alpha channel.
    cases.push_back({"palette with tRNS", makePng(3, 2, 8, 3, {palette, Chunk{"tRNS", {0, 100}}}, paletteRows),
                     PixelFormat::Rgba32,
                     {{10, 20, 30, 0}, {40, 50, 60, 100}, {70, 80, 90, 255},
                      {255, 0, 128, 255}, {255, 0, 128, 255}, {10, 20, 30, 0}}});
    cases.push_back({"grey, 8 bits", makePng(3, 2, 8, 0, {}, greyRows), PixelFormat::Rgb24,
                     {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255},
                      {7, 7, 7, 255}, {8, 8, 8, 255}, {9, 9, 9, 255}}});
    // 0xA0 is bits 1 0 1 and 0x60 is 0 1 1; 1-bit samples scale to 0 or 255.
    cases.push_back({"grey, 1 bit", makePng(3, 2, 1, 0, {}, {0, 0xA0, 0, 0x60}), PixelFormat::Rgb24,
                     {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
                      {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}});
    // A grey tRNS is one 16-bit key; only grey 128 becomes transparent.
    cases.push_back({"grey with tRNS", makePng(3, 2, 8, 0, {Chunk{"tRNS", {0, 128}}}, greyRows), PixelFormat::Rgba32,
                     {{0, 0, 0, 255}, {128, 128, 128, 0}, {255, 255, 255, 255},
                      {7, 7, 7, 255}, {8, 8, 8, 255}, {9, 9, 9, 255}}});
    // Samples 0x1234, 0xABCD, 0xFFFF, 0x0000, 0x0100 and 0x0200 come out as their high bytes 0x12,
    // 0xAB, 255, 0, 1, 2.
    cases.push_back({"grey, 16 bits",
                     makePng(3, 2, 16, 0, {}, {0, 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF, 0, 0, 0, 1, 0, 2, 0}),
                     PixelFormat::Rgb24,
                     {{0x12, 0x12, 0x12, 255}, {0xAB, 0xAB, 0xAB, 255}, {255, 255, 255, 255},
                      {0, 0, 0, 255}, {1, 1, 1, 255}, {2, 2, 2, 255}}});
    // Grey and alpha pairs; the grey value fills all three colour channels.
    cases.push_back({"grey with alpha",
                     makePng(3, 2, 8, 4, {}, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}), PixelFormat::Rgba32,
                     {{1, 1, 1, 2}, {3, 3, 3, 4}, {5, 5, 5, 6}, {7, 7, 7, 8}, {9, 9, 9, 10}, {11, 11, 11, 12}}});
    // The RGB key (4,5,6) is written as three 16-bit samples; only the pixel with that colour gets
    // alpha 0.
    cases.push_back({"RGB with tRNS",
                     makePng(3, 2, 8, 2, {Chunk{"tRNS", {0, 4, 0, 5, 0, 6}}},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
                     PixelFormat::Rgba32,
                     {{1, 2, 3, 255}, {4, 5, 6, 0}, {7, 8, 9, 255}, {10, 11, 12, 255}, {13, 14, 15, 255},
                      {16, 17, 18, 255}}});
    // Four bytes per pixel, taken as they are.
    cases.push_back({"RGBA",
                     makePng(3, 2, 8, 6, {},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                              24}),
                     PixelFormat::Rgba32,
                     {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20},
                      {21, 22, 23, 24}}});
    // Sub filter on row 0 (each byte adds the one 3 bytes before), Up on row 1.
    cases.push_back({"RGB with filters", makePng(3, 2, 8, 2, {}, {1, 1, 2, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 0, 0, 0, 5, 5, 5}),
                     PixelFormat::Rgb24,
                     {{1, 2, 3, 255}, {2, 3, 4, 255}, {3, 4, 5, 255}, {2, 3, 4, 255}, {2, 3, 4, 255},
                      {8, 9, 10, 255}}});
    return cases;
}

TEST(Png, DecodesPaletteGreyAlphaAndTransparencyKinds)
{
    // Every case is 3 x 2, read through format detection.
    for (const PngCase& c : pngCases()) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(decodeImage(c.file.data(), c.file.size(), image));
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        ASSERT_EQ(image.format, c.format);
        for (int i = 0; i < 6; ++i) {
            const std::uint8_t* p = pixelAt(image, i % 3, i / 3);
            // Alpha counts as 255 when the image has none, so Rgb24 cases compare against opaque
            // pixels.
            const Rgba got{p[0], p[1], p[2], hasAlpha(image) ? p[3] : 255};
            const Rgba& want = c.pixels[static_cast<std::size_t>(i)];
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
                << "pixel " << i << ": got " << got.r << "," << got.g << "," << got.b << "," << got.a;
        }
    }
}

TEST(Png, DecodesAnInterlacedFile)
{
    // Adam7 with a 2 x 2 image: pass 1 holds (0,0), pass 6 holds (1,0), pass 7 row 1.
    const std::vector<std::uint8_t> rows = {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
    // Interlace method 1 is Adam7.
    const std::vector<std::uint8_t> file = makePng(2, 2, 8, 2, {}, rows, 1);
    Image image;
    ASSERT_TRUE(decodePng(file.data(), file.size(), image));
    const std::vector<std::uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 6, pixelAt(image, 0, 0)));
    EXPECT_TRUE(std::equal(expected.begin() + 6, expected.end(), pixelAt(image, 0, 1)));
}

TEST(Png, RefusesHugeCorruptAndTruncatedFiles)
{
    // A valid 3 x 2 grey file that each damage below starts from or mirrors.
    const std::vector<std::uint8_t> good = makePng(3, 2, 8, 0, {}, {0, 0, 128, 255, 0, 7, 8, 9});
    struct Damage {
        std::string name;
        std::vector<std::uint8_t> file;
    };
    // Each file must be refused: sizes too large or zero, a bit depth PNG does not allow, a
    // missing palette, 3 data bytes where 8 are needed, a foreign signature, no bytes at all.
    std::vector<Damage> damages = {
        {"100000 x 100000", makePng(100000, 100000, 8, 2, {}, {0, 1, 2, 3})},
        {"9000 x 9000, over the pixel limit", makePng(9000, 9000, 8, 2, {}, {0, 1, 2, 3})},
        {"width 0", makePng(0, 2, 8, 2, {}, {0, 1, 2, 3})},
        {"bit depth 3", makePng(3, 2, 3, 0, {}, {0, 0, 0, 0})},
        {"palette image without PLTE", makePng(3, 2, 8, 3, {}, {0, 0, 1, 2, 0, 0, 0, 0})},
        {"too little image data", makePng(3, 2, 8, 0, {}, {0, 0, 128})},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"empty", {}},
    };
    // Signature 8 + length 4 + type 4 + IHDR data 13 = 29, so byte 29 is the first byte of the
    // IHDR CRC.
    std::vector<std::uint8_t> badCrc = good;
    badCrc[29] ^= 0xFF;  // inside the IHDR CRC
    damages.push_back({"IHDR CRC wrong", badCrc});
    // The last 12 bytes are IEND, so size - 16 is the first byte of the IDAT chunk's CRC.
    std::vector<std::uint8_t> badData = good;
    badData[badData.size() - 16] ^= 0x55;  // inside the IDAT
    damages.push_back({"IDAT corrupted", badData});
    // Prefixes of 0, 3, 6 and so on bytes; length + 12 < size means every cut loses at least the
    // whole IEND chunk.
    for (std::size_t length = 0; length + 12 < good.size(); length += 3) {
        damages.push_back({"cut at " + std::to_string(length),
                           std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    for (const Damage& damage : damages) {
        Image image;
        EXPECT_FALSE(decodePng(damage.file.data(), damage.file.size(), image)) << damage.name;
        // A refusal must leave the output image empty as well as return false.
        EXPECT_TRUE(isEmpty(image)) << damage.name;
    }
}

// The reason of a refusal is libpng's own message or ours, after "PNG: ".
TEST(Png, RefusalsSayWhy)
{
    const std::vector<std::uint8_t> good = makePng(3, 2, 8, 0, {}, {0, 0, 128, 255, 0, 7, 8, 9});
    std::vector<std::uint8_t> badCrc = good;
    badCrc[29] ^= 0xFF;  // inside the IHDR CRC
    const struct {
        std::string expected;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"PNG: not a PNG file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"PNG: not a PNG file", {}},
        {"PNG: the file ends too early", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"PNG: the image has too many pixels to load", makePng(9000, 9000, 8, 2, {}, {0, 1, 2, 3})},
        {"PNG: IHDR: CRC error", badCrc},
        {"PNG: Invalid IHDR data", makePng(2000000, 1, 8, 2, {}, {0, 1, 2, 3})},
    };
    for (const auto& c : cases) {
        Image image;
        // Result tests false on refusal and carries the reason text.
        const Result decoded = decodePng(c.file.data(), c.file.size(), image);
        EXPECT_FALSE(decoded) << c.expected;
        EXPECT_EQ(decoded.reason, c.expected);
        EXPECT_TRUE(isEmpty(image)) << c.expected;
    }
}

TEST(ImageFile, LoadRecognisesTheFormatByContent)
{
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char folder[] = "/tmp/tessellor_image_file_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // A PNG saved under a .bmp name: loading must go by the bytes, not the extension.
    const std::string path = std::string(folder) + "/tiles.bmp";
    const Image image = randomRgb(8, 20, 30);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(image, png));
    ASSERT_TRUE(replaceFile(path, png));
    Image loaded;
    ASSERT_TRUE(loadImageFile(path, loaded));
    EXPECT_EQ(loaded.pixels, image.pixels);
    // Starts with "BM" but holds no bitmap, so loading must fail.
    ASSERT_TRUE(replaceFile(path, std::string("BM not really a bitmap")));
    EXPECT_FALSE(loadImageFile(path, loaded));
    ASSERT_TRUE(deleteFile(path));
    // A deleted path and a directory both fail to load.
    EXPECT_FALSE(loadImageFile(path, loaded));
    EXPECT_FALSE(loadImageFile(folder, loaded));
    // rmdir removes only empty directories, so it comes after the file is deleted.
    rmdir(folder);
}

}  // namespace
