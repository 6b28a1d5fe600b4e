// export --format c and --format bin: the C array and the raw bytes, and the
// maps each refuses. The compilers and assemblers that take these files are
// run in tests/peers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/assembly_export.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"

namespace {

using ::testing::StartsWith;

class ExportFormatsTest : public ScratchFolderTest {};

TEST_F(ExportFormatsTest, CAndBinHoldTheCellsOnStandardOutputAndInAFile)
{
    struct Case {
        const char* title;
        std::string map;
        const char* format;
        std::string expected;
    };
    // Cells 0, 255 and 200 cover both ends of the byte range and a value above 127.
    const std::string town = mapFileBytes("town", 3, 2, {0, 1, 255, 7, 200, 42});
    // C output uses CRLF line ends and a tab before each row. The macros are the name upper-cased
    // (Big_Hall2 gives BIG_HALL2_WIDTH), while the array keeps the name as it is. A map with no
    // cells gets its comment and defines but no array. The bin text has its length spelled out
    // because it holds a 0 byte. A 2 x 2 map with three stored cells yields four bytes, the last
    // one 0.
    const Case cases[] = {
        {"c", town, "c",
         "/* town: 3 x 2 cells */\r\n"
         "#define TOWN_WIDTH 3\r\n"
         "#define TOWN_HEIGHT 2\r\n"
         "\r\n"
         "const unsigned char town[TOWN_HEIGHT][TOWN_WIDTH] = {\r\n"
         "\t{0,1,255},\r\n"
         "\t{7,200,42}\r\n"
         "};\r\n"},
        {"c, one row, mixed case", mapFileBytes("Big_Hall2", 2, 1, {9, 10}), "c",
         "/* Big_Hall2: 2 x 1 cells */\r\n"
         "#define BIG_HALL2_WIDTH 2\r\n"
         "#define BIG_HALL2_HEIGHT 1\r\n"
         "\r\n"
         "const unsigned char Big_Hall2[BIG_HALL2_HEIGHT][BIG_HALL2_WIDTH] = {\r\n"
         "\t{9,10}\r\n"
         "};\r\n"},
        {"c, no cells: no array", mapFileBytes("flat", 0, 8, {}), "c",
         "/* flat: 0 x 8 cells */\r\n#define FLAT_WIDTH 0\r\n#define FLAT_HEIGHT 8\r\n"},
        {"bin", town, "bin", std::string("\x00\x01\xff\x07\xc8\x2a", 6)},
        {"bin takes any name", mapFileBytes("1 town", 2, 1, {3, 4}), "bin", "\x03\x04"},
        {"bin, no cells: no byte", mapFileBytes("flat", 12, 0, {}), "bin", ""},
        {"bin, a short file's missing cells are 0", mapFileBytes("s", 2, 2, {5, 6, 7}), "bin",
         std::string("\x05\x06\x07\x00", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("m.map", c.map);
        const ProgramRun toStandardOutput = runTool({"export", "m.map", "--format", c.format});
        EXPECT_EQ(toStandardOutput.status, 0);
        EXPECT_EQ(toStandardOutput.err, "");
        EXPECT_EQ(toStandardOutput.out, c.expected);

        // A longer existing file checks that -o replaces the whole file rather than overwriting
        // its start.
        writeFileBytes("out", "an older, longer file that must be replaced entirely");
        // Here the options come before the map, where the run above put them after, so argument
        // order is free.
        const ProgramRun toFile = runTool({"export", "--format", c.format, "m.map", "-o", "out"});
        EXPECT_EQ(toFile.status, 0);
        EXPECT_EQ(toFile.out + toFile.err, "");
        EXPECT_EQ(readFileBytes("out"), c.expected);
    }
}

// A large map goes out in pieces; together they are every cell in row order.
TEST_F(ExportFormatsTest, BinOfALargeMapIsEveryCellInRowOrder)
{
    // 255 x 255 gives 65025 cells. The multiply and shift spread the values over 0..255, so a
    // piece written twice, dropped or out of order changes the output.
    std::vector<std::int32_t> cells(255 * 255);
    std::string expected;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<std::int32_t>(((i * 2654435761u) >> 24) & 0xFF);
        expected += static_cast<char>(cells[i]);
    }
    writeFileBytes("big.map", mapFileBytes("big", 255, 255, cells));
    ASSERT_EQ(runTool({"export", "big.map", "--format", "bin", "-o", "big.bin"}).status, 0);
    EXPECT_EQ(readFileBytes("big.bin"), expected);
}

TEST_F(ExportFormatsTest, AsmIsTheEditorsExport)
{
    const std::string map = kDemo + "/map/village.map";
    const ProgramRun run = runTool({"export", map, "--format", "asm", "--directive", ".db"});
    EXPECT_EQ(run.status, 0);
    // The command line's asm must match assemblySource on the same decoded map byte for byte.
    EXPECT_EQ(run.out, assemblySource(decodeFile(map)));
}

// Each refusal names the map and the reason on one line, exits 1 and writes
// nothing: no new OUT, an earlier one untouched.
TEST_F(ExportFormatsTest, MapsThatCannotBeWrittenSoAreRefused)
{
    const std::string notAnIdentifier =
        " is not a C identifier (a letter or _ first, then letters, digits and _); give the map another with "
        "tessellor-cli rename MAP NAME";
    const std::string reserved =
        " is a C keyword or a name that C keeps for its compilers; give the map another with tessellor-cli "
        "rename MAP NAME";
    struct Case {
        std::string map;
        const char* format;
        std::string reason;
    };
    // Names fail on a leading digit, a space, a non-ASCII byte (shown back as UTF-8), emptiness or
    // a hyphen, or by being reserved. "1town" with cell 300 reports the name, so the name is
    // checked before the cells. A cell reason names the first bad cell in row order and the count,
    // so {0,300,2,-1,4,5} reports 1,0 and 2. bin skips the name check but not the cells.
    const Case cases[] = {
        {mapFileBytes("1town", 1, 1, {0}), "c", "the name \"1town\"" + notAnIdentifier},
        {mapFileBytes("old town", 1, 1, {0}), "c", "the name \"old town\"" + notAnIdentifier},
        {mapFileBytes("t\xeate", 1, 1, {0}), "c", "the name \"t\xc3\xaate\"" + notAnIdentifier},
        {mapFileBytes("", 1, 1, {0}), "c", "the name \"\"" + notAnIdentifier},
        {mapFileBytes("town-2", 1, 1, {0}), "c", "the name \"town-2\"" + notAnIdentifier},
        {mapFileBytes("int", 1, 1, {0}), "c", "the name \"int\"" + reserved},
        {mapFileBytes("static_assert", 1, 1, {0}), "c", "the name \"static_assert\"" + reserved},
        {mapFileBytes("asm", 1, 1, {0}), "c", "the name \"asm\"" + reserved},
        {mapFileBytes("_Bool", 1, 1, {0}), "c", "the name \"_Bool\"" + reserved},
        {mapFileBytes("__at", 1, 1, {0}), "c", "the name \"__at\"" + reserved},
        {mapFileBytes("1town", 2, 1, {0, 300}), "c", "the name \"1town\"" + notAnIdentifier},
        {mapFileBytes("town", 3, 2, {0, 1, 2, 3, 4, 256}), "c",
         "cell 2,1 holds 256, which no byte holds (cells outside 0..255: 1; tessellor-cli check lists them)"},
        {mapFileBytes("town", 3, 2, {0, 300, 2, -1, 4, 5}), "bin",
         "cell 1,0 holds 300, which no byte holds (cells outside 0..255: 2; tessellor-cli check lists them)"},
        {mapFileBytes("town", 2, 1, {-2147483647 - 1, 0}), "bin",
         "cell 0,0 holds -2147483648, which no byte holds (cells outside 0..255: 1; tessellor-cli check lists "
         "them)"},
    };
    // old.out is written once, before the loop, so every case must leave the same earlier export
    // in place.
    writeFileBytes("old.out", "old export");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        writeFileBytes("m.map", c.map);
        // The snapshot of everything under the root, compared after the runs, shows that no file
        // appeared, not even new.out.
        const std::vector<std::string> before = everythingUnderRoot();
        // Each refusal is tried with a new file, an existing file and "-", and none of them may
        // print anything on standard output.
        for (const char* out : {"new.out", "old.out", "-"}) {
            const ProgramRun run = runTool({"export", "m.map", "--format", c.format, "-o", out});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "tessellor-cli: m.map: " + c.reason + "\n");
        }
        EXPECT_EQ(everythingUnderRoot(), before);
        EXPECT_EQ(readFileBytes("old.out"), "old export");
    }
}

}  // namespace
