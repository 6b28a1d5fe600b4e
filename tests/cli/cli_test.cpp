/*
 * Checks tessellor-cli from outside. Each test builds files in a ScratchFolderTest folder and runs
 * the built tool as a child process through runTool or runProgram. It then compares the exit
 * status, standard output and standard error byte for byte. Many expectations come from the
 * editor's own code in this process: assemblySource for exports, and gDocument, createMapImage,
 * drawAllCells and writeScreenshot for pictures. The tool must therefore match the editor exactly.
 * Usage errors must exit 2 and failed work must exit 1. Both must leave the scratch tree as it
 * was, which everythingUnderRoot snapshots before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "document/assembly_export.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/image.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/screenshot.h"
#include "render/tileset.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"
#include "tests/support/read_only_mount.h"
#include "tests/support/run_program.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A folder of fixture ".map" files, each with a ".txt" report of the same base name beside it.
const std::string kInfoFixtures = std::string(TESSELLOR_TEST_DATA) + "/cli/info";

using ToolRun = ProgramRun;

// A small map with tiles on, partly off and wholly off the sheet.
std::string oddTilesMap()
{
    // The six cells fill a 3 x 2 map row by row: 0, -1, 2147483647, then -2147483648, 5, 1000. The
    // lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    // Only 0 and 5 name tiles of the 75-tile demo sheet.
    return mapFileBytes("odd", 3, 2, {0, -1, 2147483647, -2147483647 - 1, 5, 1000});
}

// A TMX of 2 x 1 cells whose map holds `property` before its tileset.
std::string tmxWithName(const std::string& property)
{
    // The data "1,0" holds gid 1 and then gid 0. The FromTmx test shows that these become tile 0
    // and the --empty value. An empty `property` leaves the map with no properties at all.
    return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" "
           "tileheight=\"8\">" + property + "<tileset firstgid=\"1\" source=\"t.tsx\"/><layer name=\"L\">"
           "<data encoding=\"csv\">1,0</data></layer></map>\n";
}

// The screenshot tests set gMapImage and the tileset as process-wide state. TearDown releases them
// after every test, so no later test starts with them loaded.
class CliTest : public ScratchFolderTest {
protected:
    void TearDown() override
    {
        releaseImage(gMapImage);
        releaseTileset();
        // The base teardown runs last, after the images that tests may have made under the scratch
        // folder are released.
        ScratchFolderTest::TearDown();
    }
};

TEST_F(CliTest, WrongUsageExitsTwoWithOneLineAndWritesNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message only has to appear within the error line. The whole line is also checked for
    // the prefix and for being one line. The width cases show the parse order. Text that is not
    // all digits (" 12", "12x", "") is "not a whole number". A digits-only value is judged against
    // 12 to 255, even one too big for 32 bits. After "--", "-12" is taken as the width, not as an
    // option. For --empty and --unmatched, 2147483648 is one past the 32-bit maximum and counts as
    // "not a whole number".
    const Case cases[] = {
        {{}, "no command given"},
        {{"convert", "a.map"}, "unknown command \"convert\""},
        {{"export"}, "export: missing argument; usage: tessellor-cli export MAP [-o OUT]"},
        {{"export", "a.map", "b.map"}, "export: unexpected argument \"b.map\""},
        {{"export", "a.map", "--tiles", "t.bmp"}, "export: unknown option --tiles"},
        {{"export", "-x", "a.map"}, "export: unknown option -x"},
        {{"export", "a.map", "-o", "x.z80", "-o", "y.z80"}, "option -o is given twice"},
        {{"info", "a.map", "-o", "x.txt"}, "info: unknown option -o"},
        {{"png", "a.map"}, "png: missing argument"},
        {{"png", "a.map", "-o"}, "option -o needs a value"},
        {{"png", "a.map", "-o", "x.png", "--tiles"}, "option --tiles needs a value"},
        {{"new", "n", "12", "8"}, "new: missing argument"},
        {{"new", "n", "12", "-o", "x.map"}, "new: missing argument"},
        {{"new", "n", "12", "8", "9", "-o", "x.map"}, "new: unexpected argument \"9\""},
        {{"new", "n", "abc", "8", "-o", "x.map"}, "width \"abc\" is not a whole number"},
        {{"new", "n", "12x", "8", "-o", "x.map"}, "width \"12x\" is not a whole number"},
        {{"new", "n", " 12", "8", "-o", "x.map"}, "width \" 12\" is not a whole number"},
        {{"new", "n", "", "8", "-o", "x.map"}, "width \"\" is not a whole number"},
        {{"new", "n", "12", "8.0", "-o", "x.map"}, "height \"8.0\" is not a whole number"},
        {{"new", "n", "11", "8", "-o", "x.map"}, "width 11 is outside 12 to 255"},
        {{"new", "n", "256", "8", "-o", "x.map"}, "width 256 is outside 12 to 255"},
        {{"new", "n", "99999999999", "8", "-o", "x.map"}, "width 99999999999 is outside 12 to 255"},
        {{"new", "n", "12", "7", "-o", "x.map"}, "height 7 is outside 8 to 255"},
        {{"new", "n", "12", "256", "-o", "x.map"}, "height 256 is outside 8 to 255"},
        {{"new", "-o", "x.map", "--", "n", "-12", "8"}, "width -12 is outside 12 to 255"},
        {{"new", "", "12", "8", "-o", "x.map"}, "the map name is empty"},
        {{"new", "a\nb", "12", "8", "-o", "x.map"}, "must not hold a line break"},
        {{"new", "a\rb", "12", "8", "-o", "x.map"}, "must not hold a line break"},
        {{"new", "\xe5\x9c\xb0\xe5\x9b\xb3", "12", "8", "-o", "x.map"}, "UTF-8 text whose characters Windows-1252 can hold"},
        {{"new", "bad\xff", "12", "8", "-o", "x.map"}, "UTF-8 text whose characters Windows-1252 can hold"},
        {{"export", "a.map", "--directive", "d b"}, "the directive \"d b\" must be one word"},
        {{"export", "a.map", "--directive", "\tdb"}, "must be one word without spaces or control"},
        {{"export", "a.map", "--directive", "db\x01"}, "must be one word without spaces or control"},
        {{"export", "a.map", "--directive", ""}, "the directive \"\" must be one word"},
        {{"export", "a.map", "--format", "C"}, "export: unknown format \"C\" (asm, c or bin)"},
        {{"export", "a.map", "--format"}, "option --format needs a value"},
        {{"export", "a.map", "--format", "c", "--directive", "db"}, "export: --directive goes with --format asm only"},
        {{"export", "a.map", "--format", "bin", "--directive", ".db"}, "export: --directive goes with --format asm only"},
        {{"export", "a.map", "--all"}, "export: unknown option --all"},
        {{"diff", "a.map"}, "diff: missing argument; usage: tessellor-cli diff A.map B.map [--all]"},
        {{"diff", "a.map", "b.map", "c.map"}, "diff: unexpected argument \"c.map\""},
        {{"diff", "a.map", "b.map", "-o", "x"}, "diff: unknown option -o"},
        {{"export", "a.map", "--directive"}, "option --directive needs a value"},
        {{"png", "a.map", "-o", "x.png", "--directive", "db"}, "png: unknown option --directive"},
        {{"check"}, "check: missing argument; usage: tessellor-cli check MAP [--tiles SHEET]"},
        {{"check", "a.map", "-o", "x.txt"}, "check: unknown option -o"},
        {{"check", "a.map", "b.map"}, "check: unexpected argument \"b.map\""},
        {{"rename", "a.map"}, "rename: missing argument; usage: tessellor-cli rename MAP NAME [-o OUT]"},
        {{"rename", "a.map", ""}, "the map name is empty"},
        {{"rename", "a.map", "two\nlines"}, "must not hold a line break"},
        {{"rename", "a.map", "\xe5\x9c\xb0"}, "UTF-8 text whose characters Windows-1252 can hold"},
        {{"rename", "a.map", "n", "x"}, "rename: unexpected argument \"x\""},
        {{"to-tmx", "a.map", "-o", "a.tmx"}, "to-tmx: missing argument; usage: tessellor-cli to-tmx MAP -o OUT.tmx --tiles SHEET"},
        {{"to-tmx", "a.map", "--tiles", "t.bmp"}, "to-tmx: missing argument"},
        {{"to-tmx", "a.map", "-o", "a.tmx", "--tiles", "t.bmp", "--layer", "L"}, "to-tmx: unknown option --layer"},
        {{"from-tmx", "a.tmx"}, "from-tmx: missing argument; usage: tessellor-cli from-tmx IN.tmx -o OUT.map"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--tiles", "t.bmp"}, "from-tmx: unknown option --tiles"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--empty", "x"}, "--empty \"x\" is not a whole number"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--empty", ""}, "--empty \"\" is not a whole number"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--empty", "2147483648"}, "--empty \"2147483648\" is not a whole number"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--empty", "1.5"}, "--empty \"1.5\" is not a whole number"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--name", ""}, "the map name is empty"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--name", "\xe5\x9c\xb0"}, "Windows-1252 can hold"},
        {{"from-tmx", "a.tmx", "-o", "a.map", "--layer"}, "option --layer needs a value"},
        {{"from-png", "a.png"}, "from-png: missing argument; usage: tessellor-cli from-png PICTURE [--sheet SHEET]"},
        {{"from-png", "a.png", "-o", "a.map", "--sheet", "t.bmp", "--tiles", "t.bmp"}, "option --tiles is given twice"},
        {{"from-png", "a.png", "-o", "a.map", "--name", ""}, "the map name is empty"},
        {{"from-png", "a.png", "-o", "a.map", "--name", "a\nb"}, "must not hold a line break"},
        {{"from-png", "a.png", "-o", "a.map", "--unmatched", "x"}, "--unmatched \"x\" is not a whole number"},
        {{"from-png", "a.png", "-o", "a.map", "--unmatched", "2147483648"}, "--unmatched \"2147483648\" is not a whole"},
        {{"from-png", "a.png", "-o", "a.map", "--fill", "1"}, "from-png: unknown option --fill"},
        {{"resize", "a.map", "5"}, "resize: missing argument; usage: tessellor-cli resize MAP WIDTH HEIGHT [--anchor"},
        {{"resize", "a.map", "0", "5"}, "width 0 is outside 1 to 1024"},
        {{"resize", "a.map", "5", "1025"}, "height 1025 is outside 1 to 1024"},
        {{"resize", "a.map", "5", "x"}, "height \"x\" is not a whole number"},
        {{"resize", "a.map", "5", "5", "--anchor", "middle"}, "--anchor \"middle\" is not one of nw, n, ne, w, c, e, sw, s, se"},
        {{"resize", "a.map", "5", "5", "--anchor", "NW"}, "--anchor \"NW\" is not one of"},
        {{"resize", "a.map", "5", "5", "--fill", "1.5"}, "--fill \"1.5\" is not a whole number"},
        {{"resize", "a.map", "5", "5", "--fill"}, "option --fill needs a value"},
        {{"resize", "a.map", "5", "5", "--tiles", "t.bmp"}, "resize: unknown option --tiles"},
    };
    // None of these files exist, and several cases name an output. The tree must be identical
    // afterwards, so usage errors must be found before any file is opened or created.
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // The expected exit status is 2, not the 1 of a missing file, although a.map does not
        // exist. So the arguments must be rejected before the map is read.
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, StartsWith("tessellor-cli: "));
        EXPECT_THAT(run.err, HasSubstr(c.message));
        expectOneLine(run.err);
    }
    EXPECT_EQ(everythingUnderRoot(), before);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput)
{
    // --help is honoured after a command too, even after an unfinished "new x" that would
    // otherwise be a usage error.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"export", "--help"}, {"new", "x", "--help"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_THAT(run.out, StartsWith("Usage: tessellor-cli COMMAND"));
        // The help lists the synopsis of every command, whichever command --help followed.
        for (const char* synopsis :
             {"export MAP [-o OUT] [--format asm|c|bin] [--directive TEXT]", "png MAP -o OUT [--tiles SHEET]", "info MAP",
              "check MAP [--tiles SHEET]", "new NAME WIDTH HEIGHT -o OUT", "rename MAP NAME [-o OUT]",
              "to-tmx MAP -o OUT.tmx --tiles SHEET",
              "from-tmx IN.tmx -o OUT.map [--layer NAME] [--empty N] [--name NAME]", "diff A.map B.map [--all]",
              "from-png PICTURE [--sheet SHEET] [--name NAME] [--unmatched TILE] -o OUT.map",
              "resize MAP WIDTH HEIGHT [--anchor nw|n|ne|w|c|e|sw|s|se] [--fill TILE] [-o OUT]"}) {
            EXPECT_THAT(run.out, HasSubstr(synopsis));
        }
    }
    // --version likewise works after a command and prints one fixed line.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"info", "--version"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "tessellor-cli 0.1\n");
    }
}

// Runs tessellor-cli with the rights of an ordinary user: under root, whom no
// file refuses, as the user "nobody".
ToolRun runToolAsOrdinaryUser(std::vector<std::string> arguments)
{
    // An ordinary user is already refused by file permissions, so the tool runs as it is.
    if (geteuid() != 0) {
        return runTool(std::move(arguments));
    }
    // setpriv drops to nobody and nogroup and clears the extra groups, so no group of root's can
    // still grant access. Its options must come before the program path, which is why they are
    // inserted at the front.
    arguments.insert(arguments.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", TESSELLOR_CLI});
    return runProgram("setpriv", arguments);
}

// A file the converter cannot read or write is named with the system's
// reason, and a damaged one with what the reader found.
TEST_F(CliTest, FileErrorsGiveTheirReason)
{
    std::filesystem::create_directories("map");
    std::filesystem::copy_file(kDemo + "/map/small.map", "map/small.map");
    std::filesystem::copy_file(kDemo + "/map/small.map", "locked.map");
    std::filesystem::copy_file(kDemoSheet, "locked.bmp");
    const std::string sheet = readFileBytes(kDemoSheet);
    // Dropping the last 100 bytes leaves a BMP whose header is intact but whose pixel data ends
    // early.
    writeFileBytes("cut.bmp", sheet.substr(0, sheet.size() - 100));
    writeFileBytes("locked.z80", "locked export");
    for (const char* locked : {"locked.map", "locked.bmp", "locked.z80"}) {
        // Only the owner's read bit is left, so any user other than the owner, such as nobody, can
        // neither read nor write these files.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    }
    // The ordinary user may look into the scratch folder, and no further.
    for (const std::filesystem::path& folder : {root, root / "work", root / "work" / "map"}) {
        // These folders are opened to group and others for reading and searching. Without this,
        // nobody could not reach any file here, and every case would fail with "Permission denied"
        // instead of its own reason.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    }
    const std::string map = "map/small.map";

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string line;
    };
    // Each line is the path as given, then what was attempted, then the system's text for the
    // error. A path that goes through a regular file, as in "locked.map/small.map", gives "Not a
    // directory".
    const Case cases[] = {
        {"a missing map", {"info", "none.map"}, "none.map: cannot read the file: No such file or directory"},
        {"a map it may not read", {"info", "locked.map"}, "locked.map: cannot read the file: Permission denied"},
        {"a folder for a map", {"info", "map"}, "map: cannot read the file: Is a directory"},
        {"a missing tile sheet", {"png", map, "-o", "out.png", "--tiles", "none.bmp"},
         "none.bmp: cannot read the file: No such file or directory"},
        {"a tile sheet it may not read", {"png", map, "-o", "out.png", "--tiles", "locked.bmp"},
         "locked.bmp: cannot read the file: Permission denied"},
        {"a folder for a tile sheet", {"png", map, "-o", "out.png", "--tiles", "map"},
         "map: cannot read the file: Is a directory"},
        {"a tile sheet cut short", {"png", map, "-o", "out.png", "--tiles", "cut.bmp"},
         "cut.bmp: the tile sheet is not a readable BMP or PNG image: BMP: the pixel data is cut short"},
        {"an output in a missing folder", {"export", map, "-o", "none/out.z80"},
         "none/out.z80: cannot write the file: No such file or directory"},
        {"an output it may not write", {"export", map, "-o", "locked.z80"},
         "locked.z80: cannot write the file: Permission denied"},
        {"a folder for an output", {"export", map, "-o", "map"}, "map: cannot write the file: Is a directory"},
        {"a map under a file", {"info", "locked.map/small.map"},
         "locked.map/small.map: cannot read the file: Not a directory"},
        {"an output under a file", {"export", map, "-o", "locked.z80/out.z80"},
         "locked.z80/out.z80: cannot write the file: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must fail with status 1 and exactly one prefixed line on standard error.
        const ToolRun run = runToolAsOrdinaryUser(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tessellor-cli: " + c.line + "\n");
    }
    // The refused export must not have replaced or emptied the existing read-only file.
    EXPECT_EQ(readFileBytes("locked.z80"), "locked export");
}

// Every failure names the file and the cause on one line, exits 1, and leaves
// the folder as it was: no new OUT, an earlier OUT untouched, no temporary file.
TEST_F(CliTest, FailedWorkExitsOneAndLeavesNoOutput)
{
    std::filesystem::create_directories("map");
    std::filesystem::create_directories("folder.png");
    std::filesystem::copy_file(kDemo + "/map/small.map", "map/small.map");
    // The header claims one column more than the limit, and no cells follow. The size must be
    // refused from the header alone, before any cells are read.
    writeFileBytes("map/huge.map", "huge\r\n" + le32(kMaxMapSide + 1) + le32(2));
    writeFileBytes("map/tall.map", "tall\r\n" + le32(1) + le32(kMaxMapSide + 1));
    // A width of 0 is a valid header that yields a map with no cells.
    writeFileBytes("map/flat.map", "flat\r\n" + le32(0) + le32(8));
    writeFileBytes("map/empty.map", "");
    writeFileBytes("odd.map", oddTilesMap());
    writeFileBytes("iso.tmx", "<map orientation=\"isometric\" width=\"2\" height=\"2\"/>");
    writeFileBytes("kanji.tmx", tmxWithName("<properties><property name=\"name\" value=\"\xe5\x9c\xb0\"/></properties>"));
    // No name property is given, so from-tmx falls back to the base name. The line break in the
    // file name then becomes the reason for refusal.
    writeFileBytes("two\nlines.tmx", tmxWithName(""));
    writeFileBytes("\xe5\x9c\xb0.tmx", tmxWithName(""));
    writeFileBytes("broken.tmx", "<map");
    // The 60 bytes after "BM" are all 0x7F. The header size read from four of them is 0x7F7F7F7F,
    // which is 2139062143, as the expected message shows.
    writeFileBytes("corrupt.bmp", "BM" + std::string(60, '\x7f'));
    Image tiny;
    ASSERT_TRUE(createImage(tiny, 8, 16, PixelFormat::Rgb24));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(tiny, png));
    // A real 8 x 16 PNG cut to half its length starts as a PNG but ends before its data does.
    writeFileBytes("cut.png", std::string(png.begin(), png.begin() + png.size() / 2));
    writeFileBytes("text.png", "not an image at all");
    writeFileBytes("old.z80", "old export");
    writeFileBytes("locked.z80", "locked export");
    // The owner may still read this file but not write it.
    std::filesystem::permissions("locked.z80", std::filesystem::perms::owner_read);

    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    // These endings are appended to the path of the failing file to form each expected line.
    const std::string tooLarge = ": .map: the map is too large to load (the limit is 1024 x 1024 cells)";
    const std::string notASheet = ": the tile sheet is not a readable BMP or PNG image: ";
    const std::string empty = ": the file is empty, so it holds no map";
    const std::string missing = ": cannot read the file: No such file or directory";
    const std::string cannotWrite = ": cannot write the file: ";
    // Without --tiles, png looks for tiles/tiles.bmp relative to the current folder, which is
    // missing here. "export map/empty.map --directive db" writes to standard output, yet nothing
    // may appear there on failure. For odd.map, to-tmx names the first bad cell in row order: x 1,
    // y 0 holds -1, because cell 0,0 holds tile 0.
    const Case cases[] = {
        {{"export", "map/none.map", "-o", "out.z80"}, "map/none.map" + missing},
        {{"export", "map/none.map", "-o", "old.z80"}, "map/none.map" + missing},
        {{"info", "map"}, "map: cannot read the file: Is a directory"},
        {{"export", "map/huge.map", "-o", "old.z80"}, "map/huge.map" + tooLarge},
        {{"png", "map/tall.map", "-o", "out.png", "--tiles", kDemoSheet}, "map/tall.map" + tooLarge},
        {{"info", "map/huge.map"}, "map/huge.map" + tooLarge},
        {{"png", "map/flat.map", "-o", "out.png", "--tiles", kDemoSheet},
         "map/flat.map: the map has no cells, so it has no picture"},
        {{"png", "map/small.map", "-o", "out.png"}, "tiles/tiles.bmp" + missing},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "corrupt.bmp"},
         "corrupt.bmp" + notASheet + "BMP: a header of 2139062143 bytes is not supported"},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "cut.png"},
         "cut.png" + notASheet + "PNG: the file ends too early"},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "text.png"},
         "text.png" + notASheet + "PNG: not a PNG file"},
        {{"export", "map/small.map", "-o", "missing/out.z80"},
         "missing/out.z80" + cannotWrite + "No such file or directory"},
        {{"png", "map/small.map", "-o", "folder.png", "--tiles", kDemoSheet},
         "folder.png" + cannotWrite + "Is a directory"},
        {{"new", "n", "12", "8", "-o", "locked.z80"}, "locked.z80" + cannotWrite + "Permission denied"},
        {{"export", "map/small.map", "-o", "map/"}, "map/" + cannotWrite + "Is a directory"},
        {{"export", "map/empty.map", "-o", "old.z80"}, "map/empty.map" + empty},
        {{"export", "map/empty.map", "--directive", "db"}, "map/empty.map" + empty},
        {{"png", "map/empty.map", "-o", "out.png", "--tiles", kDemoSheet}, "map/empty.map" + empty},
        {{"info", "map/empty.map"}, "map/empty.map" + empty},
        {{"check", "map/empty.map"}, "map/empty.map" + empty},
        {{"rename", "map/empty.map", "full", "-o", "out.map"}, "map/empty.map" + empty},
        {{"check", "map/none.map"}, "map/none.map" + missing},
        {{"check", "map/huge.map"}, "map/huge.map" + tooLarge},
        {{"check", "map/small.map", "--tiles", "text.png"}, "text.png" + notASheet + "PNG: not a PNG file"},
        {{"rename", "map/none.map", "n"}, "map/none.map" + missing},
        {{"rename", "map/small.map", "n", "-o", "locked.z80"}, "locked.z80" + cannotWrite + "Permission denied"},
        {{"to-tmx", "odd.map", "-o", "o.tmx", "--tiles", kDemoSheet},
         "odd.map: cell 1,0 holds -1, which names no tile of the sheet (75 tiles)"},
        {{"to-tmx", "map/empty.map", "-o", "o.tmx", "--tiles", kDemoSheet}, "map/empty.map" + empty},
        {{"to-tmx", "map/flat.map", "-o", "o.tmx", "--tiles", kDemoSheet},
         "map/flat.map: the map has no cells, so Tiled cannot hold it"},
        {{"to-tmx", kDemo + "/map/small.map", "-o", "o.tmx", "--tiles", "none.bmp"}, "none.bmp" + missing},
        {{"from-tmx", "none.tmx", "-o", "o.map"}, "none.tmx" + missing},
        {{"from-tmx", "iso.tmx", "-o", "o.map"}, "iso.tmx: the map is isometric: only orthogonal maps can be read"},
        {{"from-tmx", "broken.tmx", "-o", "o.map"}, "broken.tmx: not well-formed XML (Error parsing start element tag at byte 3)"},
        {{"from-tmx", "kanji.tmx", "-o", "o.map"},
         "kanji.tmx: the map name \"\xe5\x9c\xb0\" holds a character that Windows-1252 cannot hold"},
        {{"from-tmx", "\xe5\x9c\xb0.tmx", "-o", "o.map"},
         "\xe5\x9c\xb0.tmx: the map name \"\xe5\x9c\xb0\" holds a character that Windows-1252 cannot hold"},
        {{"from-tmx", "two\nlines.tmx", "-o", "o.map"}, "two\nlines.tmx: the map name \"two\nlines\" holds a line break"},
        {{"resize", "map/none.map", "5", "5"}, "map/none.map" + missing},
        {{"resize", "map/empty.map", "5", "5"}, "map/empty.map" + empty},
        {{"resize", "map/huge.map", "5", "5", "-o", "out.map"}, "map/huge.map" + tooLarge},
        {{"resize", "map/small.map", "5", "5", "-o", "locked.z80"}, "locked.z80" + cannotWrite + "Permission denied"},
    };
    // The tree is compared after each case, not only at the end, so each failure must leave no
    // output and no temporary file behind.
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tessellor-cli: " + c.line + "\n");
        EXPECT_EQ(everythingUnderRoot(), before);
    }
    // Several failures targeted old.z80. The earlier contents must survive each of them.
    EXPECT_EQ(readFileBytes("old.z80"), "old export");
    EXPECT_EQ(readFileBytes("locked.z80"), "locked export");
}

TEST_F(CliTest, ExportMatchesTheEditorsExportOnStandardOutputAndInAFile)
{
    for (const char* name : {"small", "village"}) {
        SCOPED_TRACE(name);
        const std::string mapPath = kDemo + "/map/" + name + ".map";
        // The editor's export of the same decoded map is the exact text the tool must produce.
        const std::string expected = assemblySource(decodeFile(mapPath));
        // The editor's export starts with the map name as a label, a CRLF, then a tab and ".db".
        ASSERT_THAT(expected, StartsWith(std::string(name) + ":\r\n\t.db "));

        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"export", mapPath}, {"export", "-o", "-", mapPath}}) {
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, expected);
        }

        // The existing file is longer than some exports. A write that did not truncate it would
        // leave its tail after the new text.
        writeFileBytes("out.z80", "an older, longer file that must be replaced entirely........");
        const ToolRun run = runTool({"export", mapPath, "-o", "out.z80"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFileBytes("out.z80"), expected);
    }
}

// The expectation is what the editor's Screenshot writes after opening the
// map: a fresh mapImage with every cell drawn, saved by writeScreenshot.
TEST_F(CliTest, PngMatchesTheEditorsScreenshot)
{
    writeFileBytes("odd.map", oddTilesMap());
    std::filesystem::create_directories("tiles");
    std::filesystem::copy_file(kDemoSheet, "tiles/tiles.bmp");
    Image demoSheet;
    ASSERT_TRUE(loadImageFile(kDemoSheet, demoSheet));
    // Every case uses the demo sheet. odd.map and village both read it through the copy at
    // tiles/tiles.bmp, village because png falls back to that path.
    setTileset(std::move(demoSheet));

    struct Case {
        std::string map;
        std::vector<std::string> sheetOption;
    };
    const std::string notASheet = ": the tile sheet is not a readable BMP or PNG image: ";
    const Case cases[] = {
        {kDemo + "/map/small.map", {"--tiles", kDemoSheet}},
        {kDemo + "/map/village.map", {}},
        {"odd.map", {"--tiles", "tiles/tiles.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // The editor's screenshot path reads the global gDocument. The map image is then sized to
        // the map and every cell is drawn, as when the editor opens a map.
        gDocument = decodeFile(c.map);
        createMapImage(gDocument.width, gDocument.height);
        drawAllCells(gDocument.tiles);
        ASSERT_TRUE(writeScreenshot("expected.png"));
        const std::string expected = readFileBytes("expected.png");

        std::vector<std::string> arguments{"png", c.map, "-o", "out.png"};
        arguments.insert(arguments.end(), c.sheetOption.begin(), c.sheetOption.end());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // The tool's PNG must be identical to the editor's, byte for byte, not merely look the
        // same.
        EXPECT_EQ(readFileBytes("out.png"), expected);

        Image picture;
        const std::string written = readFileBytes("out.png");
        ASSERT_TRUE(decodePng(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(),
                              picture));
        // Each cell is kTileSize pixels square, so a map of w x h cells gives a picture of
        // w*kTileSize x h*kTileSize.
        EXPECT_EQ(picture.width, gDocument.width * kTileSize);
        EXPECT_EQ(picture.height, gDocument.height * kTileSize);
    }
}

// The png command's progress bar: with --progress at once, on a terminal or
// a file, redrawn in place and erased at the end; without it never on a file
// or pipe, and not for work shorter than a second.
TEST_F(CliTest, PngShowsAProgressBarOnATerminalForLongWorkOrWhenAskedFor)
{
    const std::string map = kDemo + "/map/village.map";
    Image demoSheet;
    ASSERT_TRUE(loadImageFile(kDemoSheet, demoSheet));
    setTileset(std::move(demoSheet));
    gDocument = decodeFile(map);
    createMapImage(gDocument.width, gDocument.height);
    drawAllCells(gDocument.tiles);
    ASSERT_TRUE(writeScreenshot("expected.png"));
    const std::string expected = readFileBytes("expected.png");

    struct Case {
        const char* name;
        bool terminal;
        bool progressOption;
        bool bar;
    };
    // village renders in well under a second. So, without --progress, no bar appears even on a
    // terminal. With --progress, a bar appears even when the output is a file.
    const Case cases[] = {
        {"terminal, --progress", true, true, true},
        {"file, --progress", false, true, true},
        {"terminal, work shorter than a second", true, false, false},
        {"file", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing out.png makes each case prove that it wrote the file itself.
        std::filesystem::remove("out.png");
        std::vector<std::string> arguments{"png", map, "-o", "out.png", "--tiles", kDemoSheet};
        if (c.progressOption) {
            arguments.push_back("--progress");
        }
        // c.terminal is handed to runProgram as the case's choice between a terminal and a plain
        // file.
        const ToolRun run = runProgram(TESSELLOR_CLI, arguments, nullptr, {}, c.terminal);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFileBytes("out.png"), expected);
        if (!c.bar) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        // The finished bar is a carriage return, the prefix and output name, 30 '#' marks for 100
        // percent, and then "100%".
        const std::string full = "\rtessellor-cli: out.png [" + std::string(30, '#') + "] 100%";
        // The erase returns to column 0 and writes full.size() - 1 spaces, because the leading
        // "\r" takes no column. It returns to column 0 again, leaving a blank line with the cursor
        // at its start.
        const std::string erase = std::string("\r").append(full.size() - 1, ' ') + "\r";
        EXPECT_THAT(run.err, StartsWith("\rtessellor-cli: out.png ["));
        EXPECT_THAT(run.err, HasSubstr(full + erase));
        EXPECT_THAT(run.err, ::testing::EndsWith(erase));
        // No line feed anywhere means every redraw overwrites the same line, and nothing is left
        // behind when the work is done.
        EXPECT_EQ(run.err.find('\n'), std::string::npos);
    }
}

// Each fixture map has its expected report beside it.
TEST_F(CliTest, InfoReportsTheFixtureMaps)
{
    int checked = 0;
    // Directory order is unspecified, but each map is checked on its own against its own ".txt"
    // file, so order does not matter.
    for (const auto& entry : std::filesystem::directory_iterator(kInfoFixtures)) {
        if (entry.path().extension() != ".map") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        std::filesystem::path expectedPath = entry.path();
        expectedPath.replace_extension(".txt");
        const ToolRun run = runTool({"info", entry.path().string()});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, readFileBytes(expectedPath.string()));
        ++checked;
    }
    // Without this check, a missing or empty fixture folder would let the test pass having checked
    // nothing.
    EXPECT_GT(checked, 0) << "no fixture found in " << kInfoFixtures;
}

TEST_F(CliTest, NewWritesAnEmptyMapThatReadsBack)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string name;  // Windows-1252
        std::string utf8Name;
        int width;
        int height;
    };
    const std::string notASheet = ": the tile sheet is not a readable BMP or PNG image: ";
    // The second name is given in UTF-8 and must be stored as Windows-1252. The third case uses
    // "--" so that "-dash" is a name, not an option. Its width "0012" shows that leading zeros are
    // accepted and read as 12.
    const Case cases[] = {
        {{"new", "village", "12", "8", "-o", "out.map"}, "village", "village", 12, 8},
        {{"new", "For\xc3\xaat \xe2\x82\xac", "255", "255", "-o", "out.map"}, "For\xeat \x80",
         "For\xc3\xaat \xe2\x82\xac", 255, 255},
        {{"new", "-o", "out.map", "--", "-dash", "0012", "255"}, "-dash", "-dash", 12, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A shorter older file must be replaced entirely by the new map.
        writeFileBytes("out.map", "an older file");
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");

        const std::size_t cells = static_cast<std::size_t>(c.width) * c.height;
        // The size is the name bytes, plus 2 for the CRLF, plus 8 for width and height, plus 4 per
        // cell. For "village" at 12 x 8, that is 7 + 10 + 384 = 401 bytes.
        EXPECT_EQ(std::filesystem::file_size("out.map"), c.name.size() + 10 + 4 * cells);
        const MapDocument map = decodeFile("out.map");
        EXPECT_EQ(map.name, c.name);
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.tiles.cells, std::vector<std::int32_t>(cells, 0));

        const ToolRun info = runTool({"info", "out.map"});
        EXPECT_EQ(info.status, 0);
        // info prints the name back in UTF-8. For a fresh map, min-tile and max-tile are both 0
        // and the file is neither short nor long.
        EXPECT_EQ(info.out, "name: " + c.utf8Name + "\nwidth: " + std::to_string(c.width) +
                                "\nheight: " + std::to_string(c.height) +
                                "\ncells: " + std::to_string(cells) +
                                "\nmin-tile: 0\nmax-tile: 0\nshort: no\nlong: no\n");
    }
}

// Every data line takes the directive in place of ".db"; the rest is the
// editor's export, byte for byte.
TEST_F(CliTest, ExportWritesTheDirectiveGiven)
{
    writeFileBytes("odd.map", oddTilesMap());
    // The first data line holds the size "3,2", then one line per map row, so a 3 x 2 map gives
    // three lines after the label.
    const std::string rows[] = {"3,2", "0,-1,2147483647", "-2147483648,5,1000"};
    for (const char* directive : {".db", "db", "defb", "DEFB", ".byte"}) {
        SCOPED_TRACE(directive);
        std::string expected = "odd:\r\n";
        for (const std::string& row : rows) {
            expected += std::string("\t") + directive + " " + row + "\r\n";
        }
        const ToolRun run = runTool({"export", "odd.map", "--directive", directive, "-o", "out.z80"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFileBytes("out.z80"), expected);
    }
    // Passing ".db" explicitly must give the same output as leaving --directive out.
    EXPECT_EQ(runTool({"export", "odd.map"}).out, runTool({"export", "odd.map", "--directive", ".db"}).out);
}

// check lists at most 20 flagged cells, counts each kind and names the other
// faults; a clean map prints nothing and exits 0.
TEST_F(CliTest, CheckReportsWhatABuildWouldGetWrong)
{
    // The demo sheet holds 75 whole tiles.
    const auto mapOf = mapFileBytes;
    // Thirty cells are out of range except the first. That makes 29 flagged cells, of which only
    // the first 20 (x from 1 to 20) are listed while the count still says 29.
    std::vector<std::int32_t> many(30 * 1, 256);
    many[0] = 0;
    std::string manyLines;
    for (int x = 1; x <= 20; ++x) {
        manyLines += std::to_string(x) + ",0: 256\n";
    }
    struct Case {
        const char* title;
        std::string bytes;
        bool withSheet;
        int status;
        // The literal SHEET is replaced with the sheet path before comparing, since the tool names
        // the sheet by the path it was given.
        std::string report;  // after the "FILE:" line
    };
    // With 75 tiles, valid indices are 0 to 74. So 75 and 255 fall outside the sheet, even though
    // 255 fits a .db byte. In "both kinds", -5 and 300 are each listed once but counted under both
    // headings. "_t" shows that a leading underscore makes a valid label. "short" gives 2 x 2 with
    // only three cells, and "long" gives 1 x 1 with two.
    const Case cases[] = {
        {"clean", mapOf("town_1", 2, 2, {0, 1, 19, 255}), false, 0, ""},
        {"clean with the sheet", mapOf("_t", 2, 1, {0, 74}), true, 0, ""},
        {"bytes", mapOf("town", 2, 2, {256, -1, 255, 0}), false, 1,
         "0,0: 256\n1,0: -1\ncells outside 0..255 (no .db byte holds them): 2\n"},
        {"tiles beyond the sheet", mapOf("town", 3, 1, {75, 255, 74}), true, 1,
         "0,0: 75\n1,0: 255\ncells naming no tile of SHEET (75 tiles): 2\n"},
        {"both kinds", mapOf("town", 3, 1, {-5, 300, 7}), true, 1,
         "0,0: -5\n1,0: 300\ncells outside 0..255 (no .db byte holds them): 2\n"
         "cells naming no tile of SHEET (75 tiles): 2\n"},
        {"at most 20 cells", mapOf("town", 30, 1, many), false, 1,
         manyLines + "cells outside 0..255 (no .db byte holds them): 29\n"},
        {"digit first", mapOf("1town", 1, 1, {0}), false, 1,
         "the name \"1town\" is not an assembler label (a letter or _ first, then letters, digits and _)\n"},
        {"empty name", mapOf("", 1, 1, {0}), false, 1,
         "the name \"\" is not an assembler label (a letter or _ first, then letters, digits and _)\n"},
        {"space and accent", mapOf("old t\xeate", 1, 1, {0}), false, 1,
         "the name \"old t\xc3\xaate\" is not an assembler label (a letter or _ first, then letters, "
         "digits and _)\n"},
        {"short", mapOf("town", 2, 2, {1, 2, 3}), false, 1,
         "the file is shorter than its size says: the missing cells read as 0\n"},
        {"long", mapOf("town", 1, 1, {1, 2}), false, 1, "the file holds bytes after its last cell\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("m.map", c.bytes);
        std::vector<std::string> arguments{"check", "m.map"};
        if (c.withSheet) {
            arguments.insert(arguments.end(), {"--tiles", kDemoSheet});
        }
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "");
        std::string report = c.report;
        if (const std::size_t at = report.find("SHEET"); at != std::string::npos) {
            report.replace(at, 5, kDemoSheet);
        }
        // A clean map prints nothing at all, not even the "m.map:" header line.
        EXPECT_EQ(run.out, report.empty() ? "" : "m.map:\n" + report);
    }
    // The demo maps must pass check against their own sheet.
    for (const char* name : {"small", "village"}) {
        const ToolRun run = runTool({"check", kDemo + "/map/" + name + ".map", "--tiles", kDemoSheet});
        EXPECT_EQ(run.status, 0) << name << run.out;
    }
}

// rename changes the name line only: whatever follows it, damage included,
// stays byte for byte.
TEST_F(CliTest, RenameSetsTheNameAndKeepsEveryOtherByte)
{
    // A 3 x 1 map whose cells are 7, -1 and 300. The out-of-range values show that rename leaves
    // cells alone without checking them.
    const std::string body = le32(3) + le32(1) + le32(7) + le32(-1) + le32(300);
    struct Case {
        const char* title;
        std::string before;
        std::vector<std::string> arguments;  // after "rename m.map"
        std::string target;
        std::string after;
    };
    // The old name line may end in "\n" or in a zero byte as well as in CRLF. The new name line is
    // always written with CRLF. In "short file", body.substr(0, 13) keeps the 8 size bytes and 5
    // of the 12 cell bytes, and that cut-off cell must survive unchanged.
    const Case cases[] = {
        {"in place", "old\r\n" + body, {"new_name"}, "m.map", "new_name\r\n" + body},
        {"to another file", "old\r\n" + body, {"Caf\xc3\xa9 \xe2\x82\xac", "-o", "out.map"}, "out.map",
         "Caf\xe9 \x80\r\n" + body},
        {"lf line", "old\n" + body, {"n"}, "m.map", "n\r\n" + body},
        {"zero byte line", std::string("old\0", 4) + body, {"n"}, "m.map", "n\r\n" + body},
        {"short file", "old\r\n" + body.substr(0, 13), {"n"}, "m.map", "n\r\n" + body.substr(0, 13)},
        {"trailing bytes", "old\r\n" + body + "junk", {"n"}, "m.map", "n\r\n" + body + "junk"},
        {"empty name line", "\r\n" + body, {"n"}, "m.map", "n\r\n" + body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("m.map", c.before);
        std::vector<std::string> arguments{"rename", "m.map"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFileBytes(c.target), c.after);
        if (c.target != "m.map") {
            // With -o, the source file must stay exactly as it was.
            EXPECT_EQ(readFileBytes("m.map"), c.before);
        }
        const MapDocument renamed = decodeFile(c.target);
        const MapDocument original = decodeFile("m.map");
        EXPECT_EQ(renamed.width, 3);
        // Both files decode to the same cells, including the short and long cases.
        EXPECT_EQ(renamed.tiles.cells, original.tiles.cells);
        // The exports differ in their label line only.
        const auto dataLines = [](const std::string& source) { return source.substr(source.find("\r\n")); };
        EXPECT_EQ(dataLines(runTool({"export", c.target}).out), dataLines(runTool({"export", "m.map"}).out));
    }
}

// The imported name: --name, else the name property (even empty), else the
// file's base name; in Windows-1252.
TEST_F(CliTest, FromTmxNamesTheMap)
{
    // The file name is in UTF-8. The base name used as the map name must come out as Windows-1252.
    writeFileBytes("Caf\xc3\xa9.tmx", tmxWithName(""));
    // The XML entity "&amp;" must be unescaped to "&" in the stored name.
    writeFileBytes("named.tmx", tmxWithName("<properties><property name=\"name\" value=\"\xe2\x82\xac &amp; co\"/></properties>"));
    // A present but empty name property gives an empty name, not the file's base name.
    writeFileBytes("blank.tmx", tmxWithName("<properties><property name=\"name\" value=\"\"/></properties>"));
    struct Case {
        std::vector<std::string> arguments;
        std::string name;
    };
    const Case cases[] = {
        {{"from-tmx", "Caf\xc3\xa9.tmx", "-o", "o.map"}, "Caf\xe9"},
        {{"from-tmx", "named.tmx", "-o", "o.map"}, "\x80 & co"},
        {{"from-tmx", "blank.tmx", "-o", "o.map"}, ""},
        {{"from-tmx", "named.tmx", "-o", "o.map", "--name", "\xc3\xa9t\xc3\xa9"}, "\xe9t\xe9"},
        {{"from-tmx", "named.tmx", "-o", "o.map", "--empty", "-7"}, "\x80 & co"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = runTool(c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // --empty sets what gid 0 becomes. It is -7 in the last case and 0 otherwise.
        const std::string empty = c.arguments.back() == "-7" ? le32(-7) : le32(0);
        // The 2 x 1 map's gid 1 becomes tile 0, and its gid 0 becomes the empty value.
        EXPECT_EQ(readFileBytes("o.map"), c.name + "\r\n" + le32(2) + le32(1) + le32(0) + empty);
    }
}

// Random maps go to TMX and back to identical bytes; the TMX names the sheet
// by its path from the TMX's folder.
TEST_F(CliTest, RandomMapsSurviveTheTmxRoundTrip)
{
    std::filesystem::create_directories("tiles");
    std::filesystem::create_directories("levels/tmx");
    std::filesystem::copy_file(kDemoSheet, "tiles/tiles.bmp");
    // The name letters include bytes above 0x7F and the XML special characters, so the TMX must
    // escape and re-encode them without loss.
    const std::string letters = "abcXYZ_019 \xe9\xe8\xe0\xfc\xdf\xc6\x80\x8a\x9f\xff&<>\"'";
    // A fixed seed makes the six random maps the same on every run, so any failure can be
    // repeated.
    std::mt19937 random(1414);
    for (int round = 0; round < 6; ++round) {
        // Both sides run from 1 to 255.
        const int width = 1 + static_cast<int>(random() % 255);
        const int height = 1 + static_cast<int>(random() % 255);
        std::string bytes;
        // Each name is 1 to 16 letters long.
        for (std::size_t i = 1 + random() % 16; i > 0; --i) {
            bytes += letters[random() % letters.size()];
        }
        SCOPED_TRACE(bytes);
        bytes += "\r\n" + le32(width) + le32(height);
        for (int i = 0; i < width * height; ++i) {
            // Tiles stay below 75, so every cell names a tile of the demo sheet. to-tmx refuses
            // cells off the sheet, as the odd.map case shows.
            bytes += le32(static_cast<std::int32_t>(random() % 75));
        }
        writeFileBytes("in.map", bytes);
        const ToolRun out = runTool({"to-tmx", "in.map", "-o", "levels/tmx/m.tmx", "--tiles", "tiles/tiles.bmp"});
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_THAT(readFileBytes("levels/tmx/m.tmx"),
                    HasSubstr("<image source=\"../../tiles/tiles.bmp\" width=\"8\" height=\"600\"/>"));
        const ToolRun back = runTool({"from-tmx", "levels/tmx/m.tmx", "-o", "back.map"});
        ASSERT_EQ(back.status, 0) << back.err;
        // The map must come back identical byte for byte, name included.
        EXPECT_EQ(readFileBytes("back.map"), bytes);
    }
}

// A full disk under standard output is a failure, not a silent success, for
// every command that writes there: one line with the reason, and a failure's
// exit status (diff's is 2, as cmp's).
TEST_F(CliTest, UnwritableStandardOutputFails)
{
    const std::string map = kDemo + "/map/village.map";
    writeFileBytes("odd.map", oddTilesMap());
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"export", map}, 1},
        {{"info", map}, 1},
        {{"--version"}, 1},
        {{"--help"}, 1},
        {{"check", "odd.map"}, 1},
        {{"diff", map, "odd.map"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Every write to /dev/full fails with "No space left on device". The tool must notice when
        // it writes or flushes standard output.
        const ToolRun run = runTool(c.arguments, "/dev/full");
        EXPECT_EQ(run.status, c.status);
        // The error line is the same for every command, and only the exit status differs.
        EXPECT_EQ(run.err, "tessellor-cli: standard output: cannot write: No space left on device\n");
    }
}

// An output on a read-only file system is refused with that reason, and an
// earlier file there stays as it was.
TEST_F(CliTest, OutputOnAReadOnlyFileSystemGivesThatReason)
{
    std::filesystem::copy_file(kDemo + "/map/small.map", "small.map");
    writeFileBytes("old.z80", "old export");
    // The lambda runs while the scratch root is mounted read-only. The call returns nothing when
    // no such mount can be made here.
    const std::optional<std::string> lines = runWithReadOnlyFolder(root.string(), [] {
        std::string seen;
        // Both an existing output and a new one must be refused with the file system's reason.
        for (const char* out : {"old.z80", "new.z80"}) {
            const ToolRun run = runTool({"export", "small.map", "-o", out});
            seen += std::to_string(run.status) + " " + run.err;
        }
        // Renaming in place must also fail, since the map itself cannot be rewritten.
        const ToolRun renamed = runTool({"rename", "small.map", "other"});
        return seen + std::to_string(renamed.status) + " " + renamed.err;
    });
    if (!lines) {
        GTEST_SKIP() << "no read-only file system can be mounted here";
    }
    EXPECT_EQ(*lines, "1 tessellor-cli: old.z80: cannot write the file: Read-only file system\n"
                      "1 tessellor-cli: new.z80: cannot write the file: Read-only file system\n"
                      "1 tessellor-cli: small.map: cannot write the file: Read-only file system\n");
    // After the refusals, the existing export and the map must still hold their original bytes.
    EXPECT_EQ(readFileBytes("old.z80"), "old export");
    EXPECT_EQ(readFileBytes("small.map"), readFileBytes(kDemo + "/map/small.map"));
}

}  // namespace
