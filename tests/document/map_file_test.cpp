/*
 * Checks the map file codec and map loading. A file is the map's name ended by a line break, then
 * width and height as little-endian 32-bit integers, then width times height cells in the same
 * form, row after row. The codec tests build byte strings with le32 and pass them to encodeMapFile
 * and decodeMapFile. The load tests go through saveMapFile and loadMapFile in the
 * ScratchFolderTest fixture and check the global document and its state. Decoding into a sentinel
 * map shows which fields an operation replaced and which it left, such as the path.
 */
#include "document/map_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

#include "flows/map_file_flow.h"
#include "tests/document/scratch_folder.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds the four bytes of a value, lowest byte first. The cast to unsigned keeps the shifts well
// defined for negative values, so -2 gives FE FF FF FF.
std::string le32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
            static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
}

std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Lets a test hand decodeMapFile a std::string. info may stay null when the case does not check
// for short or long files.
Result decodeText(const std::string& bytes, MapDocument& document, MapReadInfo* info = nullptr)
{
    return decodeMapFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), document,
                         info);
}

// Gives a named map with a grid of zeros from makeZeroGrid. The grid check is only an EXPECT, so
// the map is still returned if it fails.
MapDocument makeMap(const std::string& name, int width, int height)
{
    MapDocument map;
    map.name = name;
    map.width = width;
    map.height = height;
    EXPECT_TRUE(makeZeroGrid(map.tiles, width, height));
    return map;
}

// An open map with a path and cells, to tell whether an operation touched the
// document.
MapDocument sentinelMap()
{
    MapDocument map = makeMap("keep", 3, 1);
    map.path = "keep.map";
    map.tiles.cells = {7, -8, 9};
    return map;
}

void expectSameGrid(const TileGrid& actual, const TileGrid& expected)
{
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.cells, expected.cells);
}

// Compares name, path, sides and grid, the fields these tests expect decoding or loading to set or
// keep.
void expectSameDocument(const MapDocument& actual, const MapDocument& expected)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.path, expected.path);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    expectSameGrid(actual.tiles, expected.tiles);
}

TEST(MapFileCodec, LayoutOfA12By8MapWithAFourByteName)
{
    MapDocument map = makeMap("Ab\xE9z", 12, 8);
    map.tiles.at(0, 0) = 1;
    map.tiles.at(3, 2) = 0x12345678;
    map.tiles.at(11, 7) = -2;

    // The header is the four name bytes, the CR LF the encoder writes, width 12 and height 8,
    // followed by 96 cells of four zero bytes. Cell (x, y) starts at 14 + 4 * (y * 12 + x), so (3,
    // 2) starts at 122 and (11, 7) at 394, the last four of the 398 bytes.
    std::string expected = std::string("Ab\xE9z\r\n\x0C\0\0\0\x08\0\0\0", 14) + std::string(384, '\0');
    expected[14] = '\x01';
    expected.replace(14 + 4 * (2 * 12 + 3), 4, "\x78\x56\x34\x12");
    expected.replace(14 + 4 * (7 * 12 + 11), 4, "\xFE\xFF\xFF\xFF");

    const std::string encoded = asText(encodeMapFile(map));
    EXPECT_EQ(encoded.size(), 398u);
    EXPECT_EQ(encoded, expected);

    // A ten-byte name on a 255 x 255 grid takes 10 + 2 + 8 + 4 * 65025 = 260120 bytes.
    EXPECT_EQ(encodeMapFile(makeMap("0123456789", 255, 255)).size(), 10u + 2 + 8 + 4 * 65025);
}

TEST(MapFileCodec, RandomMapsSurviveEncodeThenDecode)
{
    std::mt19937 random(1234567);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const std::int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 1};
    for (int round = 0; round < 200; ++round) {
        std::string name;
        // Names skip CR and LF, which end the name, and the zero byte, which the decode cases show
        // also ends it.
        for (int i = pick(0, 24); i > 0; --i) {
            int byte = pick(1, 255);
            while (byte == '\r' || byte == '\n') {
                byte = pick(1, 255);
            }
            name.push_back(static_cast<char>(byte));
        }
        // Mostly real maps; now and then a size without cells, kept as read.
        int width = pick(1, 40);
        int height = pick(1, 40);
        // Every tenth round uses a width of 0 or less and any height, swapped on every twentieth
        // round. The map then has no cells whatever the other side is, and decoding must still
        // return those sides unchanged.
        if (round % 10 == 0) {
            width = pick(-3, 0);
            height = pick(-5, INT_MAX);
            if (round % 20 == 0) {
                std::swap(width, height);
            }
        }
        MapDocument map = makeMap(name, width, height);
        for (std::int32_t& cell : map.tiles.cells) {
            // About one cell in four takes an extreme value, to exercise the sign and top bytes;
            // the rest take raw generator output.
            cell = pick(0, 3) == 0 ? extremes[pick(0, 4)]
                                   : static_cast<std::int32_t>(random());
        }

        const std::vector<std::uint8_t> bytes = encodeMapFile(map);
        // Ten bytes besides the name and cells: two for CR LF and eight for the sides.
        ASSERT_EQ(bytes.size(), name.size() + 10 + 4 * map.tiles.cells.size());
        MapDocument decoded;
        MapReadInfo info;
        ASSERT_TRUE(decodeMapFile(bytes.data(), bytes.size(), decoded, &info)) << "round " << round;
        expectSameDocument(decoded, map);
        EXPECT_FALSE(info.shorterThanAnnounced);
        EXPECT_FALSE(info.longerThanAnnounced);
    }
}

// Holds one decode case: the input bytes, the name and sides expected as read, the expected cells,
// and whether the file is reported shorter or longer than its sides announce.
struct DecodeCase {
    const char* label;
    std::string bytes;
    std::string name;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::int32_t> cells;  // row after row
    bool shorter;
    bool longer;
};

TEST(MapFileCodec, DecodesEveryNameEndingAndDamagedFile)
{
    // Width 2, height 1, then cells 5 and 6.
    const std::string twoCells = le32(2) + le32(1) + le32(5) + le32(6);
    const DecodeCase cases[] = {
        {"LF ends the name", "ab\n" + twoCells, "ab", 2, 1, {5, 6}, false, false},
        {"zero byte ends the name", std::string("ab\0", 3) + twoCells, "ab", 2, 1, {5, 6}, false, false},
        {"CR LF ends the name", "ab\r\n" + twoCells, "ab", 2, 1, {5, 6}, false, false},
        {"CR alone: the next byte starts the width", "ab\r" + twoCells, "ab", 2, 1, {5, 6}, false, false},
        {"CR as the last byte", "ab\r", "ab", 0, 0, {}, true, false},
        {"empty first line", "\r\n" + le32(1) + le32(1) + le32(-7), "", 1, 1, {-7}, false, false},
        {"no line end at all", "just a name", "just a name", 0, 0, {}, true, false},
        {"empty file", "", "", 0, 0, {}, true, false},
        {"high bytes kept in the name", "\xE9t\xE9\x80\xFF\n" + le32(1) + le32(1) + le32(3), "\xE9t\xE9\x80\xFF", 1,
         1, {3}, false, false},
        {"missing cells read as 0", "m\n" + le32(2) + le32(2) + le32(9), "m", 2, 2, {9, 0, 0, 0}, true, false},
        {"1 byte left is the low byte", "m\n" + le32(2) + le32(1) + le32(9) + "\xFF", "m", 2, 1, {9, 0xFF}, true,
         false},
        {"2 bytes left are the low bytes", "m\n" + le32(2) + le32(1) + le32(9) + "\x34\x12", "m", 2, 1,
         {9, 0x1234}, true, false},
        {"3 bytes left are the low bytes", "m\n" + le32(2) + le32(1) + le32(9) + "\xFF\xFF\xFF", "m", 2, 1,
         {9, 0xFFFFFF}, true, false},
        {"width cut short", "m\n\x05", "m", 5, 0, {}, true, false},
        {"trailing bytes ignored", "m\n" + le32(1) + le32(1) + le32(3) + "junk", "m", 1, 1, {3}, false, true},
        {"width 0", "m\n" + le32(0) + le32(5), "m", 0, 5, {}, false, false},
        {"negative width", "m\n" + le32(-3) + le32(4) + le32(1), "m", -3, 4, {}, false, true},
        {"both negative", "m\n" + le32(-1) + le32(-1), "m", -1, -1, {}, false, false},
        {"largest width, height 0", "m\n" + le32(INT32_MAX) + le32(0), "m", INT32_MAX, 0, {}, false, false},
        {"negative width, largest height", "m\n" + le32(INT32_MIN) + le32(INT32_MAX), "m", INT32_MIN, INT32_MAX,
         {}, false, false},
        {"largest side accepted", "m\n" + le32(kMaxMapSide) + le32(1) + le32(4), "m", kMaxMapSide, 1,
         [] {
             std::vector<std::int32_t> row(kMaxMapSide, 0);
             row[0] = 4;
             return row;
         }(),
         true, false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        MapDocument map = sentinelMap();
        MapReadInfo info;
        ASSERT_TRUE(decodeText(c.bytes, map, &info));
        EXPECT_EQ(map.name, c.name);
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        // The grid only takes the sides when both are positive; otherwise it is empty with sides
        // 0. The document itself keeps the sides as read, even negative or huge ones.
        const bool hasCells = c.width > 0 && c.height > 0;
        EXPECT_EQ(map.tiles.width, hasCells ? c.width : 0);
        EXPECT_EQ(map.tiles.height, hasCells ? c.height : 0);
        EXPECT_EQ(map.tiles.cells, c.cells);
        // Decoding leaves the path alone, so the sentinel's path survives every case.
        EXPECT_EQ(map.path, "keep.map");
    markDocumentEdited();
        EXPECT_EQ(info.shorterThanAnnounced, c.shorter);
        EXPECT_EQ(info.longerThanAnnounced, c.longer);
    }
}

TEST(MapFileCodec, RefusesSizesBeyondTheLargestSideAndChangesNothing)
{
    const struct {
        const char* label;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        {"one column too wide", kMaxMapSide + 1, 1},
        {"one row too tall", 1, kMaxMapSide + 1},
        {"largest width", INT32_MAX, 1},
        {"product overflows 32 bits", 65536, 65536},
        {"byte count overflows 64 bits", INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapDocument map = sentinelMap();
        // Each file announces a positive side beyond kMaxMapSide. Decoding must fail and leave the
        // sentinel as it was, including where width times height or its byte count would overflow.
        EXPECT_FALSE(decodeText("big\r\n" + le32(c.width) + le32(c.height) + le32(1), map));
        expectSameDocument(map, sentinelMap());
    }
}

TEST(MapFileCodec, RefusalSaysWhyAndAcceptanceLeavesNoReason)
{
    const std::string limit = ".map: the map is too large to load (the limit is 1024 x 1024 cells)";
    const struct {
        const char* label;
        std::string file;
        bool decoded;
        std::string refusal;
    } cases[] = {
        {"too wide", "big\r\n" + le32(kMaxMapSide + 1) + le32(1), false, limit},
        {"too tall", "big\r\n" + le32(2) + le32(kMaxMapSide + 1), false, limit},
        {"largest map", "big\r\n" + le32(kMaxMapSide) + le32(kMaxMapSide), true, ""},
        {"no cells", "flat\r\n" + le32(0) + le32(8), true, ""},
    };
    // The refusal reason is compared whole. An accepted file, even the largest map with no cell
    // bytes or one without cells, leaves the reason empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapDocument map;
        MapReadInfo info;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.file.data());
        const Result decoded = decodeMapFile(bytes, c.file.size(), map, &info);
        EXPECT_EQ(decoded.ok, c.decoded);
        EXPECT_EQ(decoded.reason, c.refusal);
    }
}

class MapFileLoad : public ScratchFolderTest {};

TEST_F(MapFileLoad, SaveThenLoadGivesTheMapBackUnderTheGivenPath)
{
    ASSERT_TRUE(createNewMap("Caf\xE9 n\xB0" "1", 13, 9));
    gDocument.tiles.at(0, 0) = INT32_MIN;
    gDocument.tiles.at(12, 8) = -1;
    gDocument.tiles.at(5, 4) = 300;
    const MapDocument saved = gDocument;
    // On success saveMapFile writes first.bin and plays one ding.
    saveMapFile("first.bin");
    ASSERT_EQ(dingsPlayed(), 1);

    // Another map is open, with changes, when the file comes back.
    ASSERT_TRUE(createNewMap("other", 20, 20));
    // Loading replaces the open map and takes the path it was given. The expected document is
    // therefore the saved one with that path, in the Saved state.
    ASSERT_TRUE(loadMapFile("first.bin"));

    MapDocument expected = saved;
    expected.path = "first.bin";
    expectSameDocument(gDocument, expected);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
}

TEST_F(MapFileLoad, UnreadableOrRefusedFileShowsTheMessageAndChangesNothing)
{
    // Covers a missing file, a folder that carries the map extension, a file whose 2000 x 2000
    // sides are refused, and an empty path.
    std::filesystem::create_directory("folder.map");
    writeFileBytes("huge.map", "huge\r\n" + le32(2000) + le32(2000));
    for (const std::string path : {"missing.map", "folder.map", "huge.map", ""}) {
        SCOPED_TRACE(path);
        gDocument = sentinelMap();
        markDocumentEdited();
        // Each failure shows this one message box, answered Ok. The open edited map must stay as
        // it was and remain Modified.
        expectMessageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok, MessageAnswer::Ok);
        EXPECT_FALSE(loadMapFile(path));
        EXPECT_EQ(checkPrompts(), 0);
        expectSameDocument(gDocument, sentinelMap());
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
    }
}

TEST_F(MapFileLoad, EmptyFileLoadsAsAMapWithoutCells)
{
    // An empty file has no line end, so like the empty-file decode case it gives an empty name and
    // sides 0, yet it still counts as a successful load.
    writeFileBytes("empty.map", "");
    gDocument = sentinelMap();
    ASSERT_TRUE(loadMapFile("empty.map"));
    EXPECT_EQ(gDocument.name, "");
    EXPECT_EQ(gDocument.path, "empty.map");
    EXPECT_EQ(gDocument.width, 0);
    EXPECT_EQ(gDocument.height, 0);
    EXPECT_THAT(gDocument.tiles.cells, IsEmpty());
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
}

}  // namespace
