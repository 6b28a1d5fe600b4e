// from-png: a picture back into a map, the lowest tile that png draws as each
// 8 x 8 block; refusals name their cause and write nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "platform/image.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"

namespace {

using ::testing::HasSubstr;

class FromPngTest : public ScratchFolderTest {};

void putLe(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A 32-bit bottom-up Windows bitmap of an Rgba32 image, alpha kept.
std::string bmp32(const Image& image)
{
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(image.width * image.height * 4);
    std::string bytes = "BM";
    putLe(bytes, 54 + pixelBytes, 4);
    putLe(bytes, 0, 4);
    putLe(bytes, 54, 4);
    putLe(bytes, 40, 4);
    putLe(bytes, static_cast<std::uint32_t>(image.width), 4);
    putLe(bytes, static_cast<std::uint32_t>(image.height), 4);
    putLe(bytes, 1, 2);
    putLe(bytes, 32, 2);
    putLe(bytes, 0, 4);
    putLe(bytes, pixelBytes, 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, 0, 4);
    putLe(bytes, 0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = pixelAt(image, x, y);
            bytes += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                      static_cast<char>(p[3])};
        }
    }
    return bytes;
}

std::string pngBytes(const Image& image)
{
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(encodePng(image, png));
    return std::string(png.begin(), png.end());
}

// An Rgb24 image of the given size, every pixel `colour`.
Image filledImage(int width, int height, Rgb colour)
{
    Image image;
    EXPECT_TRUE(createImage(image, width, height, PixelFormat::Rgb24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixelColour(image, x, y, colour);
        }
    }
    return image;
}

// A tile of one colour, in a sheet of `tiles` tiles: pixel (i, j) of tile n.
void paintTile(Image& sheet, int tile, Rgb colour, std::uint8_t alpha = 255)
{
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            std::uint8_t* p = pixelAt(sheet, i, 8 * tile + j);
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            if (hasAlpha(sheet)) {
                p[3] = alpha;
            }
        }
    }
}

std::vector<std::int32_t> cellsOf(const std::string& path)
{
    return decodeFile(path).tiles.cells;
}

// png then from-png gives back every cell of the demo maps and of random maps
// of the demo sheet, whose 75 tiles all differ; the sheet read as a picture
// is its own tiles in order.
TEST_F(FromPngTest, PicturesOfMapsComeBackAsTheSameCells)
{
    std::filesystem::create_directories("tiles");
    std::filesystem::copy_file(kDemoSheet, "tiles/tiles.bmp");
    struct Case {
        std::string map;
        std::vector<std::string> sheetOption;
    };
    std::vector<Case> cases = {
        {kDemo + "/map/small.map", {}},
        {kDemo + "/map/village.map", {"--sheet", kDemoSheet}},
    };
    std::mt19937 random(31);
    const std::pair<int, int> sizes[] = {{1, 1}, {37, 3}, {2, 64}, {129, 77}};
    for (const auto& [width, height] : sizes) {
        std::vector<std::int32_t> cells(static_cast<std::size_t>(width * height));
        for (std::int32_t& cell : cells) {
            cell = static_cast<std::int32_t>(random() % 75);
        }
        const std::string path = "random" + std::to_string(width) + "x" + std::to_string(height) + ".map";
        writeFileBytes(path, mapFileBytes("r", width, height, cells));
        cases.push_back({path, {"--tiles", "tiles/tiles.bmp"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        ASSERT_EQ(runTool({"png", c.map, "-o", "picture.png"}).status, 0);
        std::vector<std::string> arguments{"from-png", "picture.png", "-o", "back.map", "--name", "back"};
        arguments.insert(arguments.end(), c.sheetOption.begin(), c.sheetOption.end());
        const ProgramRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const MapDocument original = decodeFile(c.map);
        const MapDocument back = decodeFile("back.map");
        EXPECT_EQ(back.name, "back");
        EXPECT_EQ(back.width, original.width);
        EXPECT_EQ(back.height, original.height);
        EXPECT_EQ(back.tiles.cells, original.tiles.cells);
    }

    // The sheet itself, a BMP, as the picture: a map one cell wide, named
    // after the file.
    ASSERT_EQ(runTool({"from-png", "tiles/tiles.bmp", "-o", "sheet.map"}).status, 0);
    const MapDocument sheet = decodeFile("sheet.map");
    EXPECT_EQ(sheet.name, "tiles");
    EXPECT_EQ(sheet.width, 1);
    std::vector<std::int32_t> order(75);
    for (int tile = 0; tile < 75; ++tile) {
        order[static_cast<std::size_t>(tile)] = tile;
    }
    EXPECT_EQ(sheet.tiles.cells, order);
}

// Tiles that draw the same pixels give the lowest of them: duplicates on an
// opaque sheet, and on a 32-bit sheet tiles whose transparent pixels draw
// black as a black opaque tile does. A partial last tile and half-transparent
// pixels are matched as drawn; a picture with alpha counts as drawn on black.
TEST_F(FromPngTest, TilesThatDrawTheSamePixelsGiveTheLowest)
{
    const Rgb red{200, 10, 10};
    const Rgb green{10, 200, 10};
    Image opaque;
    ASSERT_TRUE(createImage(opaque, 8, 8 * 4 + 3, PixelFormat::Rgb24));
    paintTile(opaque, 0, red);
    paintTile(opaque, 1, green);
    paintTile(opaque, 2, red);
    paintTile(opaque, 3, green);
    for (int x = 0; x < 8; ++x) {
        for (int y = 32; y < 35; ++y) {
            setPixelColour(opaque, x, y, red);  // tile 4: three rows of red on black
        }
    }
    writeFileBytes("opaque.png", pngBytes(opaque));

    Image clear;
    ASSERT_TRUE(createImage(clear, 8, 8 * 5, PixelFormat::Rgba32));
    paintTile(clear, 0, green);
    paintTile(clear, 1, red, 0);     // wholly transparent: black on a new map
    paintTile(clear, 2, Rgb{});      // black, opaque
    paintTile(clear, 3, red, 128);   // half-transparent: a dark red
    paintTile(clear, 4, green, 0);   // black again
    pixelAt(clear, 5, 8 * 4 + 6)[3] = 255;  // but for one green pixel
    writeFileBytes("clear.bmp", bmp32(clear));

    struct Case {
        const char* title;
        const char* sheet;
        std::vector<std::int32_t> cells;
        std::vector<std::int32_t> back;
    };
    const Case cases[] = {
        {"duplicates and a partial tile", "opaque.png", {0, 1, 2, 3, 4, 3}, {0, 1, 0, 1, 4, 1}},
        {"transparent pixels", "clear.bmp", {0, 1, 2, 3, 4, 2}, {0, 1, 1, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("m.map", mapFileBytes("m", 3, 2, c.cells));
        ASSERT_EQ(runTool({"png", "m.map", "-o", "m.png", "--tiles", c.sheet}).status, 0);
        const ProgramRun run = runTool({"from-png", "m.png", "-o", "back.map", "--sheet", c.sheet});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(cellsOf("back.map"), c.back);
        EXPECT_EQ(decodeFile("back.map").name, "m");
    }

    // The opaque sheet's picture saved with an alpha channel, opaque and half
    // transparent: the half-transparent block is red drawn at half strength.
    Image withAlpha;
    ASSERT_TRUE(createImage(withAlpha, 16, 8, PixelFormat::Rgba32));
    paintTile(withAlpha, 0, green);
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            std::uint8_t* p = pixelAt(withAlpha, x, y);
            p[0] = red.r;
            p[1] = red.g;
            p[2] = red.b;
            p[3] = 128;
        }
    }
    writeFileBytes("alpha.bmp", bmp32(withAlpha));
    const ProgramRun run = runTool({"from-png", "alpha.bmp", "-o", "alpha.map", "--sheet", "clear.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(cellsOf("alpha.map"), (std::vector<std::int32_t>{0, 3}));
}

// Pictures that make no map of the sheet's tiles are refused: exit 1, one
// line naming the picture and why, nothing written.
TEST_F(FromPngTest, RefusalsNameTheirCauseAndWriteNothing)
{
    std::filesystem::create_directories("tiles");
    std::filesystem::copy_file(kDemoSheet, "tiles/tiles.bmp");
    writeFileBytes("odd-width.png", pngBytes(filledImage(20, 16, Rgb{})));
    writeFileBytes("odd-height.png", pngBytes(filledImage(16, 9, Rgb{})));
    writeFileBytes("wide.png", pngBytes(filledImage(8 * 1025, 8, Rgb{})));
    writeFileBytes("tall.png", pngBytes(filledImage(8, 8 * 1025, Rgb{})));
    writeFileBytes("text.png", "not a picture");
    // No tile of the demo sheet is one colour of these.
    writeFileBytes("odd.png", pngBytes(filledImage(8 * 60, 8 * 2, Rgb{1, 2, 3})));
    writeFileBytes("three.png", pngBytes(filledImage(8 * 3, 8, Rgb{1, 2, 3})));
    writeFileBytes("two\nlines.png", pngBytes(filledImage(8, 8, Rgb{})));
    writeFileBytes("old.map", "an earlier map");

    std::string first50;
    for (int i = 0; i < 50; ++i) {
        first50 += " " + std::to_string(i % 60) + "," + std::to_string(i / 60);
    }
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{"from-png", "odd-width.png", "-o", "out.map"},
         "odd-width.png: the picture is 20 x 16 pixels: its width and height must be multiples of 8"},
        {{"from-png", "odd-height.png", "-o", "out.map"},
         "odd-height.png: the picture is 16 x 9 pixels: its width and height must be multiples of 8"},
        {{"from-png", "wide.png", "-o", "out.map"},
         "wide.png: the picture is 1025 x 1 cells: a map holds at most 1024 x 1024"},
        {{"from-png", "tall.png", "-o", "old.map"},
         "tall.png: the picture is 1 x 1025 cells: a map holds at most 1024 x 1024"},
        {{"from-png", "none.png", "-o", "out.map"}, "none.png: cannot read the file: No such file or directory"},
        {{"from-png", "text.png", "-o", "out.map"},
         "text.png: the picture is not a readable BMP or PNG image: PNG: not a PNG file"},
        {{"from-png", "three.png", "-o", "out.map", "--sheet", "none.bmp"},
         "none.bmp: cannot read the file: No such file or directory"},
        {{"from-png", "three.png", "-o", "old.map"},
         "three.png: 3 cells match no tile of tiles/tiles.bmp: 0,0 1,0 2,0 (--unmatched TILE fills them)"},
        {{"from-png", "odd.png", "-o", "out.map"},
         "odd.png: 120 cells match no tile of tiles/tiles.bmp:" + first50 +
             " and 70 more (--unmatched TILE fills them)"},
        {{"from-png", "two\nlines.png", "-o", "out.map"},
         "two\nlines.png: the map name \"two\nlines\" holds a line break"},
        {{"from-png", "three.png", "-o", "missing/out.map", "--unmatched", "1"},
         "missing/out.map: cannot write the file: No such file or directory"},
    };
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tessellor-cli: " + c.line + "\n");
        EXPECT_EQ(everythingUnderRoot(), before);
    }
    EXPECT_EQ(readFileBytes("old.map"), "an earlier map");
}

// --unmatched gives the blocks that match nothing its tile and tells how many
// there were; the blocks that match keep their tile.
TEST_F(FromPngTest, UnmatchedBlocksTakeTheTileGivenAndAreCounted)
{
    Image picture = filledImage(8 * 3, 8 * 2, Rgb{255, 255, 255});
    Image sheet;
    ASSERT_TRUE(createImage(sheet, 8, 16, PixelFormat::Rgb24));
    paintTile(sheet, 1, Rgb{255, 255, 255});
    writeFileBytes("sheet.png", pngBytes(sheet));
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            setPixelColour(picture, x, y, Rgb{});       // cell 1,0: tile 0
            setPixelColour(picture, x + 8, y + 8, Rgb{1, 0, 0});  // cell 2,1: no tile
        }
    }
    setPixelColour(picture, 3, 12, Rgb{254, 255, 255});  // cell 0,1: no tile
    writeFileBytes("picture.png", pngBytes(picture));

    struct Case {
        std::string tile;
        std::int32_t value;
    };
    for (const Case& c : {Case{"7", 7}, Case{"-300", -300}, Case{"1", 1}}) {
        SCOPED_TRACE(c.tile);
        const ProgramRun run =
            runTool({"from-png", "picture.png", "--unmatched", c.tile, "--tiles", "sheet.png", "-o", "out.map"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tessellor-cli: picture.png: 2 cells match no tile of sheet.png: they hold tile " +
                               c.tile + "\n");
        EXPECT_EQ(cellsOf("out.map"), (std::vector<std::int32_t>{1, 0, 1, c.value, 1, c.value}));
    }
    const ProgramRun one = runTool({"from-png", "picture.png", "--tiles", "sheet.png", "-o", "out.map"});
    EXPECT_EQ(one.status, 1);
    EXPECT_THAT(one.err, HasSubstr("2 cells match no tile of sheet.png: 0,1 2,1 ("));
}

}  // namespace
