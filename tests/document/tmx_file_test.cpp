/*
 * Tests the TMX reader and writer. decodeTmx is fed hand-built XML from small builders (mapXml,
 * layerXml, csvData and the base64 helpers) and must either return the 3 x 2 grid with gids turned
 * into tile numbers, or fail with a reason naming the cell or feature while leaving its output map
 * untouched. encodeTmx is checked in three ways: against exact expected text, against refusals
 * that leave the output string as it was, and in a seeded round trip whose random maps and
 * Windows-1252 names must decode back unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/tmx_file.h"
#include "platform/text.h"
#include "tests/support/tmx_layers.h"

namespace {

using ::testing::HasSubstr;

// A tileset whose first gid is 1, so in every case built on it gid g reads back as tile g - 1.
const std::string kTileset =
    R"(<tileset firstgid="1" name="a" tilewidth="8" tileheight="8" tilecount="20" columns="1"/>)";

// The default 3 x 2 size matches layerXml's fixed layer size, so a case that changes only these
// attributes gets a size or mismatch refusal. infinite is always written as "0" so the infinite
// case can replace exactly those characters.
std::string mapXml(const std::string& body, const std::string& attributes = R"(width="3" height="2")",
                   const std::string& orientation = "orthogonal")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n<map version=\"1.8\" orientation=\"" +
           orientation + "\" renderorder=\"right-down\" " + attributes +
           R"( tilewidth="8" tileheight="8" infinite="0">)" + body + "</map>\n";
}

// Every layer is declared 3 x 2, whatever the map says.
std::string layerXml(const std::string& data, const std::string& name = "L")
{
    return R"(<layer name=")" + name + R"(" width="3" height="2">)" + data + "</layer>";
}

std::string csvData(const std::string& csv)
{
    return R"(<data encoding="csv">)" + csv + "</data>";
}

struct Decoded {
    bool ok = false;
    TmxMap map;
    std::string reason;
};

// Passes the string's bytes with text.size() as their length; the terminating null is not part of
// the input.
Decoded decode(const std::string& text, const TmxReadOptions& options = {})
{
    Decoded result;
    const Result decoded =
        decodeTmx(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), options, result.map);
    result.ok = decoded.ok;
    result.reason = decoded.reason;
    return result;
}

TEST(TmxFile, ReadsEveryLayerEncoding)
{
    // gid 0 marks an empty cell; every other gid becomes gid minus the tileset's firstgid, so 20
    // becomes 19 and 7 becomes 6.
    const std::vector<std::uint32_t> gids{1, 2, 3, 20, 0, 7};
    struct Case {
        const char* title;
        std::string tmx;
        const char* layer;  // nullptr: none chosen
        // Value written for cells whose gid is 0.
        std::int32_t empty;
        std::vector<std::int32_t> cells;
    };
    const std::vector<std::int32_t> cells{0, 1, 2, 19, 0, 6};
    // Only the fifth cell changes: its gid is 0, so it takes options.empty, here -1.
    const std::vector<std::int32_t> cellsEmptyMinusOne{0, 1, 2, 19, -1, 6};
    const std::string xmlTiles = R"(<data><tile gid="1"/><tile gid="2"/><tile gid="3"/>)"
                                 R"(<tile gid="20"/><tile/><tile gid="7"/></data>)";
    // Every encoding must give the same cells. In the second-tileset case the layer uses only
    // tileset "b" (firstgid 21), so gid 40 becomes 40 - 21 = 19. The external tileset starts at 5,
    // so gid 24 becomes 19. In the zstd case empty is 5, so the gid 0 cell reads 5.
    const Case cases[] = {
        {"csv", mapXml(kTileset + layerXml(csvData("\n1,2,3,\n20,0,7\n"))), nullptr, 0, cells},
        {"csv, empty cells -1", mapXml(kTileset + layerXml(csvData("1,2,3,20,0,7"))), nullptr, -1, cellsEmptyMinusOne},
        {"xml tiles", mapXml(kTileset + layerXml(xmlTiles)), nullptr, 0, cells},
        {"base64", mapXml(kTileset + layerXml(base64Data(gidBytes(gids), ""))), nullptr, 0, cells},
        {"base64 zlib", mapXml(kTileset + layerXml(base64Data(gidBytes(gids), "zlib"))), nullptr, 0, cells},
        {"base64 gzip", mapXml(kTileset + layerXml(base64Data(gidBytes(gids), "gzip"))), nullptr, 0, cells},
        {"base64 zstd", mapXml(kTileset + layerXml(base64Data(gidBytes(gids), "zstd"))), nullptr, 5,
         {0, 1, 2, 19, 5, 6}},
        {"second tileset", mapXml(kTileset + R"(<tileset firstgid="21" name="b"/>)" +
                                  layerXml(csvData("21,22,23,40,0,27"))),
         nullptr, 0, cells},
        {"external tileset", mapXml(R"(<tileset firstgid="5" source="../far/away.tsx"/>)" +
                                    layerXml(csvData("5,6,7,24,0,11"))),
         nullptr, 0, cells},
        {"layer in a group, object layers ignored",
         mapXml(kTileset + R"(<objectgroup name="o"/><group name="g">)" + layerXml(csvData("1,2,3,20,0,7")) +
                "</group>"),
         nullptr, 0, cells},
        {"layer chosen by name", mapXml(kTileset + layerXml(csvData("1,1,1,1,1,1"), "A") +
                                        layerXml(csvData("1,2,3,20,0,7"), "B \xc3\xa9")),
         "B \xc3\xa9", 0, cells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TmxReadOptions options;
        // With no layer name set, the reader must find exactly one tile layer on its own.
        if (c.layer != nullptr) {
            options.layer = c.layer;
        }
        options.empty = c.empty;
        const Decoded result = decode(c.tmx, options);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.map.tiles.width, 3);
        EXPECT_EQ(result.map.tiles.height, 2);
        EXPECT_EQ(result.map.tiles.cells, c.cells);
        // None of these maps has a name property, so the name stays empty rather than becoming an
        // empty string.
        EXPECT_FALSE(result.map.name.has_value());
    }
}

// The name property comes back as its text; entities of a DOCTYPE, internal
// or external, are never expanded.
TEST(TmxFile, ReadsTheNamePropertyAndNoEntity)
{
    struct Case {
        std::string prologue;
        // Raw attribute text as written into the file.
        std::string value;
        std::string name;
    };
    // The first case mixes named, decimal and hex character references; the DOCTYPE cases expect
    // the reference text to come back literally, unexpanded.
    const Case cases[] = {
        {"", "Caf\xc3\xa9 &amp; &lt;b&gt; &#9;&#x20AC;", "Caf\xc3\xa9 & <b> \t\xe2\x82\xac"},
        {"", "", ""},
        {R"(<!DOCTYPE map [<!ENTITY big "lots of text">]>)", "&big;", "&big;"},
        {R"(<!DOCTYPE map [<!ENTITY secret SYSTEM "file:///etc/passwd">]>)", "&secret;", "&secret;"},
        {R"(<!DOCTYPE map SYSTEM "http://example.org/map.dtd">)", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A property named "other" comes first, so the test also shows that only the property
        // called "name" is taken.
        std::string tmx = mapXml(R"(<properties><property name="other" value="x"/><property name="name" value=")" +
                                 c.value + R"("/></properties>)" + kTileset + layerXml(csvData("1,1,1,1,1,1")));
        // The prologue goes before "<map", which places any DOCTYPE after the XML declaration,
        // where XML requires it.
        tmx.insert(tmx.find("<map"), c.prologue);
        const Decoded result = decode(tmx);
        ASSERT_TRUE(result.ok) << result.reason;
        ASSERT_TRUE(result.map.name.has_value());
        EXPECT_EQ(*result.map.name, c.name);
    }
}

TEST(TmxFile, RefusesWhatAMapCannotHoldNamingTheCellOrTheFeature)
{
    const std::string good = layerXml(csvData("1,2,3,20,0,7"));
    // 4 << 20 is 4,194,304 bytes. Zeros compress to a small payload, but a 3 x 2 layer needs only
    // 24 bytes, so each bomb case expects the refusal for too many decompressed bytes.
    std::vector<std::uint8_t> bomb(4u << 20, 0);  // 4 MiB of zeros: far more than 3 x 2 cells
    struct Case {
        const char* title;
        std::string tmx;
        const char* layer;  // nullptr: none chosen
        // Only a substring of the reason is checked, so a case can pin down just the part that
        // names the cell or feature.
        std::string reason;
    };
    // Cell coordinates are index % 3, index / 3: the flipped gid 2147483650 (2^31 + 2) sits at
    // index 1, which gives cell 1,0; 268435463 (2^28 + 7) sits at index 5, which gives cell 2,1.
    // The "two tilesets" case puts gid 21 at index 3, so cell 0,1. 4294967296 is 2^32, one past
    // the 32-bit range. Sizes must lie from 1 to 1024, and the reason repeats the text exactly as
    // written, so an absent size shows as "  x  ".
    const Case cases[] = {
        {"not XML", "this is not XML", nullptr, "not well-formed XML"},
        {"cut short", mapXml(kTileset + good).substr(0, 120), nullptr, "not well-formed XML"},
        {"not a map", R"(<?xml version="1.0"?><tileset/>)", nullptr, "not a TMX map"},
        {"isometric", mapXml(kTileset + good, R"(width="3" height="2")", "isometric"), nullptr,
         "the map is isometric: only orthogonal maps can be read"},
        {"staggered", mapXml(kTileset + good, R"(width="3" height="2")", "staggered"), nullptr,
         "the map is staggered: only orthogonal maps can be read"},
        {"hexagonal", mapXml(kTileset + good, R"(width="3" height="2")", "hexagonal"), nullptr,
         "the map is hexagonal: only orthogonal maps can be read"},
        {"infinite", [&] {
             std::string tmx = mapXml(kTileset + good);
             // 12 is the length of the replaced attribute text infinite="0".
             tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
             return tmx;
         }(),
         nullptr, "the map is infinite: only finite maps can be read"},
        {"chunks", mapXml(kTileset + layerXml(R"(<data encoding="csv"><chunk x="0" y="0" width="3" height="2">)"
                                              "1,2,3,4,5,6</chunk></data>")),
         nullptr, "stored in chunks"},
        {"width 0", mapXml(kTileset + good, R"(width="0" height="2")"), nullptr, "the map size 0 x 2 is not 1 to 1024"},
        {"width 1025", mapXml(kTileset + good, R"(width="1025" height="2")"), nullptr, "the map size 1025 x 2"},
        {"huge height", mapXml(kTileset + good, R"(width="3" height="99999999999999999999")"), nullptr,
         "the map size 3 x 99999999999999999999"},
        {"negative width", mapXml(kTileset + good, R"(width="-3" height="2")"), nullptr, "the map size -3 x 2"},
        {"width with junk", mapXml(kTileset + good, R"(width="3x" height="2")"), nullptr, "the map size 3x x 2"},
        {"no size", mapXml(kTileset + good, ""), nullptr, "the map size  x  is not"},
        {"no tile layer", mapXml(kTileset + R"(<objectgroup name="o"/>)"), nullptr, "the map has no tile layer"},
        {"two layers", mapXml(kTileset + layerXml(csvData("1,1,1,1,1,1"), "Ground") + good), nullptr,
         "the map has 2 tile layers (\"Ground\", \"L\"): choose one with --layer"},
        {"layer not there", mapXml(kTileset + good), "Top",
         "the map has no tile layer named \"Top\"; its tile layers: \"L\""},
        {"layer name twice", mapXml(kTileset + good + good), "L", "the map has 2 tile layers named \"L\""},
        {"layer of another size", mapXml(kTileset + R"(<layer name="L" width="4" height="2">)" +
                                         csvData("1,2,3,20,0,7") + "</layer>"),
         nullptr, "the layer's width differs from the map's"},
        {"no data", mapXml(kTileset + layerXml("")), nullptr, "the layer has no data"},
        {"csv too short", mapXml(kTileset + layerXml(csvData("1,2,3,20,0"))), nullptr, "holds 5 cells instead of 6"},
        {"csv too long", mapXml(kTileset + layerXml(csvData("1,2,3,20,0,7,1"))), nullptr, "more than its 6 cells"},
        {"csv junk", mapXml(kTileset + layerXml(csvData("1,2,x,20,0,7"))), nullptr, "other than a whole number at cell 2"},
        {"csv negative", mapXml(kTileset + layerXml(csvData("1,2,-3,20,0,7"))), nullptr, "at cell 2"},
        {"csv empty field", mapXml(kTileset + layerXml(csvData("1,,3,20,0,7"))), nullptr, "at cell 1"},
        {"csv gid past 32 bits", mapXml(kTileset + layerXml(csvData("1,2,4294967296,20,0,7"))), nullptr, "at cell 2"},
        {"xml tiles too few", mapXml(kTileset + layerXml(R"(<data><tile gid="1"/></data>)")), nullptr,
         "holds 1 cells instead of 6"},
        {"base64 short", mapXml(kTileset + layerXml(base64Data(gidBytes({1, 2, 3, 4, 5}), ""))), nullptr,
         "fewer bytes than the map has cells"},
        {"base64 long", mapXml(kTileset + layerXml(base64Data(gidBytes({1, 2, 3, 4, 5, 6, 7}), ""))), nullptr,
         "more bytes than the map has cells"},
        {"base64 junk", mapXml(kTileset + layerXml(R"(<data encoding="base64">AAAA*AAA</data>)")), nullptr,
         "the layer data is not base64"},
        {"zlib bomb", mapXml(kTileset + layerXml(base64Data(bomb, "zlib"))), nullptr,
         "decompresses to more bytes than the map has cells"},
        {"gzip bomb", mapXml(kTileset + layerXml(base64Data(bomb, "gzip"))), nullptr,
         "decompresses to more bytes than the map has cells"},
        {"zstd bomb", mapXml(kTileset + layerXml(base64Data(bomb, "zstd"))), nullptr,
         "decompresses to more bytes than the map has cells"},
        {"zlib short", mapXml(kTileset + layerXml(base64Data(gidBytes({1, 2, 3}), "zlib"))), nullptr,
         "decompresses to fewer bytes"},
        {"zstd short", mapXml(kTileset + layerXml(base64Data(gidBytes({1, 2, 3}), "zstd"))), nullptr,
         "decompresses to fewer bytes"},
        {"zlib damaged", mapXml(kTileset + layerXml(R"(<data encoding="base64" compression="zlib">AAAAAAAA</data>)")),
         nullptr, "damaged or cut short"},
        {"zstd damaged", mapXml(kTileset + layerXml(R"(<data encoding="base64" compression="zstd">AAAAAAAA</data>)")),
         nullptr, "damaged or cut short"},
        {"unknown compression", mapXml(kTileset + layerXml(base64Data(gidBytes({1, 2, 3, 4, 5, 6}), "lzma"))), nullptr,
         "the layer compression \"lzma\" is not supported"},
        {"unknown encoding", mapXml(kTileset + layerXml(R"(<data encoding="hex">00</data>)")), nullptr,
         "the layer encoding \"hex\" is not supported"},
        {"flipped", mapXml(kTileset + layerXml(csvData("1,2147483650,3,20,0,7"))), nullptr,
         "cell 1,0 is flipped or rotated (gid 2147483650)"},
        {"rotated", mapXml(kTileset + layerXml(csvData("1,2,3,20,0,268435463"))), nullptr,
         "cell 2,1 is flipped or rotated (gid 268435463)"},
        {"gid under every tileset", mapXml(R"(<tileset firstgid="5" name="late"/>)" + good), nullptr,
         "cell 0,0 has gid 1, which belongs to no tileset"},
        {"no tileset", mapXml(good), nullptr, "cell 0,0 has gid 1, which belongs to no tileset"},
        {"two tilesets", mapXml(kTileset + R"(<tileset firstgid="21" source="b.tsx"/>)" +
                                layerXml(csvData("1,2,3,21,0,7"))),
         nullptr, "cell 0,1 comes from the tileset \"b.tsx\" and earlier cells from \"a\": all cells must come from one"},
        {"tileset without firstgid", mapXml(R"(<tileset name="a"/>)" + good), nullptr, "a tileset has no valid firstgid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TmxMap map;
        // A marker name plus the empty-cells check below require a refused decode to leave the
        // output map exactly as it was.
        map.name = "untouched";
        TmxReadOptions options;
        if (c.layer != nullptr) {
            options.layer = c.layer;
        }
        const Result decoded =
            decodeTmx(reinterpret_cast<const std::uint8_t*>(c.tmx.data()), c.tmx.size(), options, map);
        // Result converts to bool, false on failure.
        EXPECT_FALSE(decoded);
        EXPECT_THAT(decoded.reason, HasSubstr(c.reason));
        EXPECT_EQ(map.name, "untouched");
        EXPECT_TRUE(map.tiles.cells.empty());
    }
}

// The zeroed grid is replaced by `cells` as given, so callers pass exactly width * height values.
MapDocument mapOf(const std::string& name, int width, int height, const std::vector<std::int32_t>& cells)
{
    MapDocument document;
    document.name = name;
    document.width = width;
    document.height = height;
    EXPECT_TRUE(makeZeroGrid(document.tiles, width, height));
    document.tiles.cells = cells;
    return document;
}

TEST(TmxFile, WritesTheMapAsOneCsvLayerOfOneTileset)
{
    std::string tmx;
    // The name holds Windows-1252 bytes and markup characters; the expected text shows them
    // converted to UTF-8, with <, &, ", > and the tab written as references. The 8 x 604 sheet
    // holds 604 / 8 = 75 whole tiles, so tilecount is 75. Each cell is written as tile + 1, so
    // tile 74 is written as gid 75.
    const Result encoded =
        encodeTmx(mapOf("Caf\xe9 \x80 <&\">\t", 2, 2, {0, 1, 2, 74}), {"../tiles/t s.bmp", 8, 604}, tmx);
    ASSERT_TRUE(encoded) << encoded.reason;
    EXPECT_EQ(tmx,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"2\" "
              "tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
              " <properties>\n"
              "  <property name=\"name\" value=\"Caf\xc3\xa9 \xe2\x82\xac &lt;&amp;&quot;&gt;&#9;\"/>\n"
              " </properties>\n"
              " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"75\" "
              "columns=\"1\">\n"
              "  <image source=\"../tiles/t s.bmp\" width=\"8\" height=\"604\"/>\n"
              " </tileset>\n"
              " <layer id=\"1\" name=\"map\" width=\"2\" height=\"2\">\n"
              "  <data encoding=\"csv\">\n"
              "1,2,\n"
              "3,75\n"
              "</data>\n"
              " </layer>\n"
              "</map>\n");
}

TEST(TmxFile, RefusesToWriteWhatTiledCannotHold)
{
    struct Case {
        const char* title;
        MapDocument map;
        int sheetWidth;
        int sheetHeight;
        std::string reason;
    };
    // An 8 x 80 sheet holds 10 tiles, and 87 / 8 also rounds down to 10, so -1 and 10 name no
    // tile. Widths 7 and 16 are refused, while the round trip below accepts 8 to 15: the sheet
    // must be one column of 8-pixel-wide tiles.
    const Case cases[] = {
        {"negative cell", mapOf("m", 2, 1, {0, -1}), 8, 80, "cell 1,0 holds -1, which names no tile of the sheet (10 tiles)"},
        {"cell past the sheet", mapOf("m", 1, 2, {0, 10}), 8, 87, "cell 0,1 holds 10, which names no tile"},
        {"sheet too narrow", mapOf("m", 1, 1, {0}), 7, 80, "the tile sheet is 7 pixels wide"},
        {"sheet of two columns", mapOf("m", 1, 1, {0}), 16, 80, "the tile sheet is 16 pixels wide"},
        {"control character in the name", mapOf("a\x01", 1, 1, {0}), 8, 80,
         "the map name: the text holds the control character 0x01, which XML cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The writer must leave its output string alone when it refuses.
        std::string tmx = "untouched";
        const TmxSheet sheet{"t.bmp", c.sheetWidth, c.sheetHeight};
        const Result encoded = encodeTmx(c.map, sheet, tmx);
        EXPECT_FALSE(encoded);
        EXPECT_THAT(encoded.reason, HasSubstr(c.reason));
        EXPECT_EQ(tmx, "untouched");
    }
}

// Random maps, names with every Windows-1252 character XML can hold, go out
// and come back unchanged.
TEST(TmxFile, RandomMapsComeBackUnchanged)
{
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 random(14);
    for (int round = 0; round < 40; ++round) {
        const int width = 1 + static_cast<int>(random() % 60);
        const int height = 1 + static_cast<int>(random() % 60);
        const int tiles = 1 + static_cast<int>(random() % 300);
        std::vector<std::int32_t> cells(static_cast<std::size_t>(width) * height);
        for (std::int32_t& cell : cells) {
            cell = static_cast<std::int32_t>(random() % tiles);
        }
        std::string name;
        // Names are 0 to 11 bytes long.
        for (std::size_t i = random() % 12; i > 0; --i) {
            // Bytes range from 0x20 to 0xFF, which skips the control characters below 0x20 that
            // the writer refuses.
            const auto byte = static_cast<char>(0x20 + random() % 0xE0);
            name += byte;
        }
        SCOPED_TRACE(name);
        const MapDocument map = mapOf(name, width, height, cells);
        std::string tmx;
        // The sheet is 8 to 15 pixels wide and tiles * 8 + 7 high, which rounds down to exactly
        // `tiles` tiles; every cell is below `tiles`, so each one names a tile.
        const Result encoded = encodeTmx(map, {"tiles.bmp", 8 + static_cast<int>(random() % 8), tiles * 8 + 7}, tmx);
        ASSERT_TRUE(encoded) << encoded.reason;
        const Decoded back = decode(tmx);
        ASSERT_TRUE(back.ok) << back.reason;
        EXPECT_EQ(back.map.tiles.width, width);
        EXPECT_EQ(back.map.tiles.height, height);
        EXPECT_EQ(back.map.tiles.cells, cells);
        // The reader returns the name as UTF-8, so it is compared with the Windows-1252 name after
        // conversion.
        EXPECT_EQ(back.map.name, cp1252ToUtf8(name));
    }
}

}  // namespace
