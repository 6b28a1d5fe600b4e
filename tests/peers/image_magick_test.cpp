// Tile sheets as ImageMagick writes them: every depth and compression it
// produces from the demo sheet decodes to the demo's pixels (exactly when the
// conversion loses nothing), and to what ImageMagick itself reads back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "render/tileset.h"
#include "tests/document/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

const std::string kDemoSheet = std::string(TESSELLOR_DEMO) + "/tiles/tiles.bmp";

// Reads a little-endian 32-bit value; the top byte is widened to 32 bits before its shift so it
// cannot reach the sign bit of an int.
std::uint32_t readU32(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint8_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
}

// A decode failure is reported without stopping the test, and the image is returned as decodeBmp
// left it.
Image decodeFile(const std::string& path)
{
    const std::string bytes = readFileBytes(path);
    Image image;
    const Result decoded = decodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image);
    EXPECT_TRUE(decoded) << path << ": " << decoded.reason;
    return image;
}

// The largest difference of one colour channel between two images of one
// size; alpha, when the decoded image has it, must be opaque.
int largestDifference(const Image& decoded, const std::string& rgb, int width, int height)
{
    // The rgb string holds three bytes per pixel, row by row: for width 4, pixel (1, 2) starts at
    // (2 × 4 + 1) × 3 = 27.
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb got = pixelColour(decoded, x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            const int channels[3][2] = {{got.r, static_cast<std::uint8_t>(rgb[at])},
                                        {got.g, static_cast<std::uint8_t>(rgb[at + 1])},
                                        {got.b, static_cast<std::uint8_t>(rgb[at + 2])}};
            for (const auto& channel : channels) {
                largest = std::max(largest, std::abs(channel[0] - channel[1]));
            }
            if (hasAlpha(decoded)) {
                EXPECT_EQ(pixelAt(decoded, x, y)[3], 255) << x << "," << y;
            }
        }
    }
    return largest;
}

class ImageMagickSheetTest : public ScratchFolderTest {
protected:
    // Releases the global sheet that loadTileset fills, so no later test starts with it loaded.
    void TearDown() override
    {
        releaseTileset();
        ScratchFolderTest::TearDown();
    }
};

// The sheet that ImageMagick's default 256-colour conversion makes (RLE8)
// is the editor's tile sheet as well: its start-up loader reads it.
TEST_F(ImageMagickSheetTest, TheEditorLoadsTheSheetItWritesByDefault)
{
    // Written under tiles/ in the scratch folder, where this test expects loadTileset to find the
    // sheet.
    std::filesystem::create_directories("tiles");
    const ProgramRun convert = runProgram("convert", {kDemoSheet, "-colors", "256", "BMP3:tiles/tiles.bmp"});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const std::string file = readFileBytes("tiles/tiles.bmp");
    // Offset 30 is the BMP compression field; 1 means RLE8, so the loader is run on the RLE path.
    ASSERT_EQ(readU32(file, 30), 1u) << "not RLE8";
    ASSERT_TRUE(loadTileset());
    const Image demo = decodeFile(kDemoSheet);
    ASSERT_EQ(gTileset.width, demo.width);
    ASSERT_EQ(gTileset.height, demo.height);
    EXPECT_EQ(gTileset.format, demo.format);
    EXPECT_EQ(gTileset.pixels, demo.pixels);
}

TEST_F(ImageMagickSheetTest, EveryBitmapItWritesDecodes)
{
    struct Case {
        std::vector<std::string> options;
        std::string format;
        std::uint32_t headerSize;
        std::uint32_t bitsPerPixel;
        // lossless cases must match the demo exactly; every case must match ImageMagick's own
        // reading within tolerance.
        std::uint32_t compression;  // 0 none, 1 RLE8, 3 bit fields
        bool lossless;
        int tolerance;  // against ImageMagick's own reading
    };
    const Case cases[] = {
        {{"-colors", "256"}, "BMP3", 40, 8, 1, true, 0},
        {{"-type", "palette"}, "BMP3", 40, 8, 1, true, 0},
        {{"-compress", "RLE", "-colors", "256"}, "BMP", 124, 8, 1, true, 0},
        {{"-compress", "RLE", "-colors", "16"}, "BMP", 124, 8, 1, false, 0},
        {{"-compress", "None", "-colors", "256"}, "BMP3", 40, 8, 0, true, 0},
        {{"-colors", "16"}, "BMP3", 40, 4, 0, false, 0},
        {{"-colors", "2"}, "BMP3", 40, 1, 0, false, 0},
        {{"-colors", "256"}, "BMP2", 12, 8, 0, true, 0},
        {{"-colors", "16"}, "BMP2", 12, 4, 0, false, 0},
        {{"-type", "truecolor"}, "BMP3", 40, 24, 0, true, 0},
        {{"-type", "truecoloralpha"}, "BMP", 124, 32, 3, true, 0},
        {{"-define", "bmp:subtype=RGB565"}, "BMP", 124, 16, 3, false, 8},
        {{"-define", "bmp:subtype=RGB555"}, "BMP", 124, 16, 3, false, 8},
    };
    const Image demo = decodeFile(kDemoSheet);
    ASSERT_FALSE(isEmpty(demo));
    // Packed in the same three-bytes-a-pixel layout that the rgb: output of ImageMagick uses, so
    // both compare through largestDifference.
    std::string demoRgb;
    for (int y = 0; y < demo.height; ++y) {
        for (int x = 0; x < demo.width; ++x) {
            const Rgb c = pixelColour(demo, x, y);
            demoRgb += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        }
    }
    for (const Case& c : cases) {
        std::vector<std::string> arguments{kDemoSheet};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.format + ":sheet.bmp");
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramRun convert = runProgram("convert", arguments);
        ASSERT_EQ(convert.status, 0) << convert.err;

        // The file is of the kind the case is about.
        const std::string file = readFileBytes("sheet.bmp");
        // Offset 14 is the size of the header after the file header; it tells the header kinds
        // apart: 12, 40 or 124 bytes.
        const std::uint32_t headerSize = readU32(file, 14);
        EXPECT_EQ(headerSize, c.headerSize);
        // The 12-byte core header stores bit count at 24 and has no compression field; the longer
        // headers keep bit count at 28 and compression at 30.
        if (headerSize == 12) {
            EXPECT_EQ(readU32(file, 24) & 0xFFFF, c.bitsPerPixel);
        } else {
            EXPECT_EQ(readU32(file, 28) & 0xFFFF, c.bitsPerPixel);
            EXPECT_EQ(readU32(file, 30), c.compression);
        }

        const Image decoded = decodeFile("sheet.bmp");
        ASSERT_EQ(decoded.width, demo.width);
        ASSERT_EQ(decoded.height, demo.height);
        if (c.lossless) {
            EXPECT_EQ(largestDifference(decoded, demoRgb, demo.width, demo.height), 0);
        }
        const ProgramRun back = runProgram("convert", {"sheet.bmp", "-depth", "8", "rgb:sheet.rgb"});
        ASSERT_EQ(back.status, 0) << back.err;
        const std::string theirs = readFileBytes("sheet.rgb");
        // A size mismatch would mean ImageMagick read other dimensions, and indexing by the demo's
        // size would run past its bytes.
        ASSERT_EQ(theirs.size(), demoRgb.size());
        EXPECT_LE(largestDifference(decoded, theirs, demo.width, demo.height), c.tolerance);
    }
}

}  // namespace
