// The converter against Tiled itself: Tiled's renderer draws our TMX as our
// PNG, and from-png reads its picture back into the same cells; Tiled's
// example maps import as Tiled exports them to CSV (the map kinds a ".map"
// cannot hold are refused with their reason); and maps that Tiled saved
// again, in every layer encoding, come back byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "tests/document/scratch_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/tmx_layers.h"

namespace {

using ::testing::HasSubstr;

const std::string kDemo = TESSELLOR_DEMO;
const std::string kExamples = "/usr/share/doc/tiled/examples/";

ProgramRun runCli(const std::vector<std::string>& arguments)
{
    return runProgram(TESSELLOR_CLI, arguments);
}

// Tiled's programs, headless, with settings of their own in the scratch
// folder rather than the user's.
ProgramRun runTiled(const std::string& program, const std::vector<std::string>& arguments)
{
    return runProgram(program, arguments, nullptr,
                      {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + std::filesystem::current_path().string()});
}

Image readPng(const std::string& path)
{
    const std::string bytes = readFileBytes(path);
    Image image;
    EXPECT_TRUE(decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image)) << path;
    return image;
}

std::string le32(std::int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// The cells of a ".map" file, after its name line and size.
std::vector<std::int32_t> mapCells(const std::string& file)
{
    const std::size_t start = file.find("\r\n") + 2 + 8;
    std::vector<std::int32_t> cells((file.size() - start) / 4);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::memcpy(&cells[i], file.data() + start + 4 * i, 4);
    }
    return cells;
}

// Tiled's CSV export: one row per line, tile numbers within their tileset,
// -1 for an empty cell.
std::vector<std::int32_t> csvCells(const std::string& text)
{
    std::vector<std::int32_t> cells;
    const char* p = text.c_str();
    while (*p != '\0') {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        cells.push_back(static_cast<std::int32_t>(value));
        p = end;
    }
    return cells;
}

// An example as a file Tiled and the converter can open: the shipped file,
// or its unpacked copy in `folder`.
std::string examplePath(const std::string& file, const std::string& folder)
{
    if (file.size() < 3 || file.substr(file.size() - 3) != ".gz") {
        return kExamples + file;
    }
    const std::string path = folder + "/example.tmx";
    EXPECT_EQ(runProgram("zcat", {kExamples + file}, path.c_str()).status, 0);
    return path;
}

class TiledTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories("tiles");
        std::filesystem::copy_file(kDemo + "/tiles/tiles.bmp", "tiles/tiles.bmp");
    }
};

TEST_F(TiledTest, TiledDrawsOurTmxAsThePngCommandDoes)
{
    std::filesystem::create_directories("tmx");
    for (const char* name : {"small", "village"}) {
        SCOPED_TRACE(name);
        const std::string map = kDemo + "/map/" + name + ".map";
        ASSERT_EQ(runCli({"to-tmx", map, "-o", "tmx/map.tmx", "--tiles", "tiles/tiles.bmp"}).status, 0);
        const ProgramRun rasterizer = runTiled("tmxrasterizer", {"tmx/map.tmx", "tiled.png"});
        ASSERT_EQ(rasterizer.status, 0) << rasterizer.err;
        ASSERT_EQ(runCli({"png", map, "-o", "ours.png", "--tiles", "tiles/tiles.bmp"}).status, 0);

        const Image theirs = readPng("tiled.png");
        const Image ours = readPng("ours.png");
        ASSERT_EQ(theirs.width, ours.width);
        ASSERT_EQ(theirs.height, ours.height);
        int differing = 0;
        for (int y = 0; y < ours.height; ++y) {
            for (int x = 0; x < ours.width; ++x) {
                const Rgb a = pixelColour(theirs, x, y);
                const Rgb b = pixelColour(ours, x, y);
                const bool opaque = !hasAlpha(theirs) || pixelAt(theirs, x, y)[3] == 255;
                differing += (a.r != b.r || a.g != b.g || a.b != b.b || !opaque) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// A picture that Tiled's renderer draws from our TMX reads back into the
// map's cells: the demo maps and a map of random tiles, whose 75 tiles all
// differ.
TEST_F(TiledTest, TiledsPictureOfOurTmxReadsBackAsTheSameCells)
{
    std::filesystem::create_directories("tmx");
    std::mt19937 random(180);
    std::string randomMap = "random\r\n" + le32(41) + le32(23);
    for (int cell = 0; cell < 41 * 23; ++cell) {
        randomMap += le32(static_cast<std::int32_t>(random() % 75));
    }
    writeFileBytes("random.map", randomMap);
    for (const std::string& map : {kDemo + "/map/small.map", kDemo + "/map/village.map", std::string("random.map")}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(runCli({"to-tmx", map, "-o", "tmx/map.tmx", "--tiles", "tiles/tiles.bmp"}).status, 0);
        const ProgramRun rasterizer = runTiled("tmxrasterizer", {"tmx/map.tmx", "tiled.png"});
        ASSERT_EQ(rasterizer.status, 0) << rasterizer.err;
        const ProgramRun back = runCli({"from-png", "tiled.png", "-o", "back.map"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.err, "");
        const std::string original = readFileBytes(map);
        const std::string file = readFileBytes("back.map");
        EXPECT_EQ(file.substr(0, 7), "tiled\r\n");
        EXPECT_EQ(file.substr(7), original.substr(original.find("\r\n") + 2));
    }
}

TEST_F(TiledTest, TiledsExamplesImportAsTiledExportsThem)
{
    struct Example {
        const char* file;
        std::vector<std::pair<std::string, std::string>> refusedLayers;  // layer, reason
    };
    const Example examples[] = {
        {"desert.tmx", {}},
        {"sewers.tmx", {}},
        {"rpg/island.tmx", {{"Ground", "cell 22,18 is flipped or rotated (gid 1610613107)"}}},
        {"perspective_walls.tmx", {}},
        {"sewer_automap/sewers.tmx", {}},
        {"sewer_automap/rule_001.tmx", {}},
        {"orthogonal-outside.tmx.gz",
         {{"Fringe", "cell 23,9 is flipped or rotated"}, {"Ground", "cell 10,10 is flipped or rotated"}}},
    };
    int index = 0;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        const std::string folder = "example" + std::to_string(index++);
        std::filesystem::create_directories(folder);
        const std::string path = examplePath(example.file, folder);
        const ProgramRun tiled = runTiled("tiled", {"--export-map", "csv", path, folder + "/layers.csv"});
        ASSERT_EQ(tiled.status, 0) << tiled.err;

        int compared = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string csv = entry.path().filename().string();
            if (csv.rfind("layers", 0) != 0) {
                continue;
            }
            // "layers.csv" for a map of one layer, "layers_NAME.csv" for each of several.
            std::vector<std::string> arguments{"from-tmx", path, "-o", folder + "/out.map", "--empty", "-1"};
            std::string layer;
            if (csv != "layers.csv") {
                layer = csv.substr(7, csv.size() - 7 - 4);
                arguments.insert(arguments.end(), {"--layer", layer});
            }
            SCOPED_TRACE(layer);
            const ProgramRun imported = runCli(arguments);
            std::string refusal;
            for (const auto& [name, reason] : example.refusedLayers) {
                refusal = name == layer ? reason : refusal;
            }
            if (!refusal.empty()) {
                EXPECT_EQ(imported.status, 1);
                EXPECT_THAT(imported.err, HasSubstr(path + ": " + refusal));
            } else {
                ASSERT_EQ(imported.status, 0) << imported.err;
                const std::vector<std::int32_t> expected = csvCells(readFileBytes(entry.path().string()));
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(mapCells(readFileBytes(folder + "/out.map")), expected);
            }
            ++compared;
        }
        EXPECT_GT(compared, 0) << "Tiled exported no layer";
    }
}

TEST_F(TiledTest, TiledsOtherMapKindsAreRefusedWithTheirReason)
{
    struct Example {
        const char* file;
        const char* reason;
    };
    const Example examples[] = {
        {"hexagonal-mini.tmx", "the map is hexagonal: only orthogonal maps can be read"},
        {"test_hexagonal_tile_60x60x30.tmx", "the map is hexagonal: only orthogonal maps can be read"},
        {"isometric_grass_and_water.tmx", "the map is isometric: only orthogonal maps can be read"},
        {"isometric_staggered_grass_and_water.tmx.gz", "the map is staggered: only orthogonal maps can be read"},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        const std::string path = examplePath(example.file, ".");
        const ProgramRun imported = runCli({"from-tmx", path, "-o", "out.map"});
        EXPECT_EQ(imported.status, 1);
        EXPECT_EQ(imported.err, "tessellor-cli: " + path + ": " + example.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists("out.map"));
    }
}

// Our TMX with its layer rewritten in one encoding, opened and saved by Tiled
// (which keeps the encoding it read), imports as the map it came from.
TEST_F(TiledTest, MapsTiledSavedAgainComeBackByteForByte)
{
    struct Encoding {
        const char* encoding;  // "" for Tiled's XML tiles
        const char* compression;
        const char* dataTag;  // as Tiled writes it
    };
    const Encoding encodings[] = {
        {"csv", "", "<data encoding=\"csv\">"},
        {"base64", "", "<data encoding=\"base64\">"},
        {"base64", "zlib", "<data encoding=\"base64\" compression=\"zlib\">"},
        {"base64", "gzip", "<data encoding=\"base64\" compression=\"gzip\">"},
        {"base64", "zstd", "<data encoding=\"base64\" compression=\"zstd\">"},
        {"", "", "<data>"},
    };
    const std::string letters = "abcXYZ_09 \xe9\xe8\xfc\xdf\xc6\x80\x8a\xff&<\"";
    std::mt19937 random(2014);
    std::filesystem::create_directories("tmx");
    for (int round = 0; round < 3; ++round) {
        const int width = 12 + static_cast<int>(random() % 244);
        const int height = 8 + static_cast<int>(random() % 248);
        std::string file;
        for (std::size_t i = 1 + random() % 12; i > 0; --i) {
            file += letters[random() % letters.size()];
        }
        SCOPED_TRACE(file);
        file += "\r\n" + le32(width) + le32(height);
        std::vector<std::uint32_t> gids;
        for (int i = 0; i < width * height; ++i) {
            gids.push_back(1 + random() % 75);
            file += le32(static_cast<std::int32_t>(gids.back() - 1));
        }
        writeFileBytes("in.map", file);
        ASSERT_EQ(runCli({"to-tmx", "in.map", "-o", "tmx/ours.tmx", "--tiles", "tiles/tiles.bmp"}).status, 0);
        const std::string ours = readFileBytes("tmx/ours.tmx");
        const std::size_t dataStart = ours.find("<data");
        const std::size_t dataEnd = ours.find("</data>") + 7;
        ASSERT_NE(dataStart, std::string::npos);

        for (const Encoding& encoding : encodings) {
            SCOPED_TRACE(std::string(encoding.encoding) + " " + encoding.compression);
            std::string data;
            if (std::string(encoding.encoding) == "csv") {
                data = ours.substr(dataStart, dataEnd - dataStart);
            } else if (std::string(encoding.encoding) == "base64") {
                data = base64Data(gidBytes(gids), encoding.compression);
            } else {
                data = "<data>";
                for (const std::uint32_t gid : gids) {
                    data += "<tile gid=\"" + std::to_string(gid) + "\"/>";
                }
                data += "</data>";
            }
            writeFileBytes("tmx/variant.tmx", ours.substr(0, dataStart) + data + ours.substr(dataEnd));
            const ProgramRun tiled = runTiled("tiled", {"--export-map", "tmx", "tmx/variant.tmx", "tmx/saved.tmx"});
            ASSERT_EQ(tiled.status, 0) << tiled.err;
            const std::string saved = readFileBytes("tmx/saved.tmx");
            ASSERT_THAT(saved, HasSubstr("tiledversion="));
            ASSERT_THAT(saved, HasSubstr(encoding.dataTag));

            const ProgramRun back = runCli({"from-tmx", "tmx/saved.tmx", "-o", "back.map"});
            ASSERT_EQ(back.status, 0) << back.err;
            EXPECT_EQ(readFileBytes("back.map"), file);
        }
    }
}

}  // namespace
