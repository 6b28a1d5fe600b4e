#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/assembly_export.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/image.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/screenshot.h"
#include "render/tileset.h"
#include "tests/document/scratch_folder.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kDemo = TESSELLOR_DEMO;
const std::string kDemoSheet = kDemo + "/tiles/tiles.bmp";
const std::string kInfoFixtures = std::string(TESSELLOR_TEST_DATA) + "/cli/info";

struct ToolRun {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

std::string readStream(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// What reaches a terminal's master side until every process holding the
// other side has closed it.
std::string readTerminal(int master)
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(master, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

struct ToolOptions {
    const char* stdoutPath = nullptr;     // standard output goes there when given, else it is captured
    bool stderrOnTerminal = false;        // standard error is a new pseudo-terminal
    std::vector<std::string> environment;  // added to this process's environment
};

// Runs tessellor-cli in the current folder with `arguments`.
ToolRun runTool(std::vector<std::string> arguments, const ToolOptions& options)
{
    std::string program = TESSELLOR_CLI;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = options.environment;
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    ToolRun run;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr) {
        ADD_FAILURE() << "no temporary file for the output";
        return run;
    }
    int master = -1;
    int terminal = -1;
    if (options.stderrOnTerminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            (terminal = open(ptsname(master), O_RDWR | O_NOCTTY)) < 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return run;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.stdoutPath != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    }
    posix_spawn_file_actions_adddup2(&actions, terminal >= 0 ? terminal : fileno(err), 2);
    if (terminal >= 0) {
        posix_spawn_file_actions_addclose(&actions, master);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (terminal >= 0) {
        close(terminal);
        run.err = spawned == 0 ? readTerminal(master) : "";
        close(master);
    }
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "cannot run " << program;
    } else {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = readStream(out);
    const std::string errFile = readStream(err);
    if (!options.stderrOnTerminal) {
        run.err = errFile;
    }
    return run;
}

ToolRun runTool(std::vector<std::string> arguments, const char* stdoutPath = nullptr)
{
    return runTool(std::move(arguments), ToolOptions{stdoutPath, false, {}});
}

// Error output must be exactly one line.
void expectOneLine(const std::string& err)
{
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

MapDocument decodeFile(const std::string& path)
{
    const std::string bytes = readFileBytes(path);
    MapDocument document;
    EXPECT_TRUE(decodeMapFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                              document));
    return document;
}

std::string le32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
            static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
}

// A small map with tiles on, partly off and wholly off the sheet.
std::string oddTilesMap()
{
    std::string bytes = "odd\r\n" + le32(3) + le32(2);
    for (const std::int32_t tile : {0, -1, 2147483647, -2147483647 - 1, 5, 1000}) {
        bytes += le32(tile);
    }
    return bytes;
}

class CliTest : public ScratchFolderTest {
protected:
    void TearDown() override
    {
        releaseImage(gMapImage);
        gTileset = Image{};
        ScratchFolderTest::TearDown();
    }
};

TEST_F(CliTest, WrongUsageExitsTwoWithOneLineAndWritesNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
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
    };
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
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
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"export", "--help"}, {"new", "x", "--help"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_THAT(run.out, StartsWith("Usage: tessellor-cli COMMAND"));
        for (const char* synopsis : {"export MAP [-o OUT]", "png MAP -o OUT [--tiles SHEET]",
                                     "info MAP", "new NAME WIDTH HEIGHT -o OUT"}) {
            EXPECT_THAT(run.out, HasSubstr(synopsis));
        }
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"info", "--version"}}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "tessellor-cli 0.1\n");
    }
}

// Every failure names the file and the cause on one line, exits 1, and leaves
// the folder as it was: no new OUT, an earlier OUT untouched, no temporary file.
TEST_F(CliTest, FailedWorkExitsOneAndLeavesNoOutput)
{
    std::filesystem::create_directories("map");
    std::filesystem::create_directories("folder.png");
    std::filesystem::copy_file(kDemo + "/map/small.map", "map/small.map");
    writeFileBytes("map/huge.map", "huge\r\n" + le32(kMaxMapSide + 1) + le32(2));
    writeFileBytes("map/tall.map", "tall\r\n" + le32(1) + le32(kMaxMapSide + 1));
    writeFileBytes("map/flat.map", "flat\r\n" + le32(0) + le32(8));
    writeFileBytes("corrupt.bmp", "BM" + std::string(60, '\x7f'));
    Image tiny;
    ASSERT_TRUE(createImage(tiny, 8, 16, PixelFormat::Rgb24));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(tiny, png));
    writeFileBytes("cut.png", std::string(png.begin(), png.begin() + png.size() / 2));
    writeFileBytes("text.png", "not an image at all");
    writeFileBytes("old.z80", "old export");
    writeFileBytes("locked.z80", "locked export");
    std::filesystem::permissions("locked.z80", std::filesystem::perms::owner_read);

    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    const std::string tooLarge = ": the map is too large to load (the limit is 1024 x 1024 cells)";
    const Case cases[] = {
        {{"export", "map/none.map", "-o", "out.z80"}, "map/none.map: cannot read the file"},
        {{"export", "map/none.map", "-o", "old.z80"}, "map/none.map: cannot read the file"},
        {{"info", "map"}, "map: cannot read the file"},
        {{"export", "map/huge.map", "-o", "old.z80"}, "map/huge.map" + tooLarge},
        {{"png", "map/tall.map", "-o", "out.png", "--tiles", kDemoSheet}, "map/tall.map" + tooLarge},
        {{"info", "map/huge.map"}, "map/huge.map" + tooLarge},
        {{"png", "map/flat.map", "-o", "out.png", "--tiles", kDemoSheet},
         "map/flat.map: the map has no cells, so it has no picture"},
        {{"png", "map/small.map", "-o", "out.png"}, "tiles/tiles.bmp: cannot read the tile sheet"},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "corrupt.bmp"},
         "corrupt.bmp: the tile sheet is not a readable BMP or PNG image"},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "cut.png"},
         "cut.png: the tile sheet is not a readable BMP or PNG image"},
        {{"png", "map/small.map", "-o", "out.png", "--tiles", "text.png"},
         "text.png: the tile sheet is not a readable BMP or PNG image"},
        {{"export", "map/small.map", "-o", "missing/out.z80"}, "missing/out.z80: cannot write the file"},
        {{"png", "map/small.map", "-o", "folder.png", "--tiles", kDemoSheet},
         "folder.png: cannot write the file"},
        {{"new", "n", "12", "8", "-o", "locked.z80"}, "locked.z80: cannot write the file"},
        {{"export", "map/small.map", "-o", "map/"}, "map/: cannot write the file"},
    };
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tessellor-cli: " + c.line + "\n");
        EXPECT_EQ(everythingUnderRoot(), before);
    }
    EXPECT_EQ(readFileBytes("old.z80"), "old export");
    EXPECT_EQ(readFileBytes("locked.z80"), "locked export");
}

TEST_F(CliTest, ExportMatchesTheEditorsExportOnStandardOutputAndInAFile)
{
    for (const char* name : {"small", "village"}) {
        SCOPED_TRACE(name);
        const std::string mapPath = kDemo + "/map/" + name + ".map";
        const std::string expected = assemblySource(decodeFile(mapPath));
        ASSERT_THAT(expected, StartsWith(std::string(name) + ":\r\n\t.db "));

        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"export", mapPath}, {"export", "-o", "-", mapPath}}) {
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, expected);
        }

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
    ASSERT_TRUE(loadImageFile(kDemoSheet, gTileset));

    struct Case {
        std::string map;
        std::vector<std::string> sheetOption;
    };
    const Case cases[] = {
        {kDemo + "/map/small.map", {"--tiles", kDemoSheet}},
        {kDemo + "/map/village.map", {}},
        {"odd.map", {"--tiles", "tiles/tiles.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        gDocument = decodeFile(c.map);
        createMapImage();
        redrawAllCells();
        ASSERT_TRUE(writeScreenshot("expected.png"));
        const std::string expected = readFileBytes("expected.png");

        std::vector<std::string> arguments{"png", c.map, "-o", "out.png"};
        arguments.insert(arguments.end(), c.sheetOption.begin(), c.sheetOption.end());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFileBytes("out.png"), expected);

        Image picture;
        const std::string written = readFileBytes("out.png");
        ASSERT_TRUE(decodePng(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(),
                              picture));
        EXPECT_EQ(picture.width, gDocument.width * kTileSize);
        EXPECT_EQ(picture.height, gDocument.height * kTileSize);
    }
}

// The png command's progress bar: on a terminal once the work has lasted
// longer than the delay, redrawn in place and erased at the end; never on a
// file or pipe, and not for work shorter than the default second.
TEST_F(CliTest, PngShowsAProgressBarOnlyOnATerminalForLongWork)
{
    const std::string map = kDemo + "/map/village.map";
    ASSERT_TRUE(loadImageFile(kDemoSheet, gTileset));
    gDocument = decodeFile(map);
    createMapImage();
    redrawAllCells();
    ASSERT_TRUE(writeScreenshot("expected.png"));
    const std::string expected = readFileBytes("expected.png");

    const std::vector<std::string> noDelay{"TESSELLOR_PROGRESS_AFTER_MS=0"};
    struct Case {
        const char* name;
        bool terminal;
        std::vector<std::string> environment;
        bool bar;
    };
    const Case cases[] = {
        {"terminal, work longer than the delay", true, noDelay, true},
        {"file, work longer than the delay", false, noDelay, false},
        {"terminal, work shorter than a second", true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("out.png");
        const ToolRun run = runTool({"png", map, "-o", "out.png", "--tiles", kDemoSheet},
                                    ToolOptions{nullptr, c.terminal, c.environment});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFileBytes("out.png"), expected);
        if (!c.bar) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        const std::string full = "\rtessellor-cli: out.png [" + std::string(30, '#') + "] 100%";
        const std::string erase = "\r" + std::string(full.size() - 1, ' ') + "\r";
        EXPECT_THAT(run.err, StartsWith("\rtessellor-cli: out.png ["));
        EXPECT_THAT(run.err, HasSubstr(full + erase));
        EXPECT_THAT(run.err, ::testing::EndsWith(erase));
        EXPECT_EQ(run.err.find('\n'), std::string::npos);
    }
}

// Each fixture map has its expected report beside it.
TEST_F(CliTest, InfoReportsTheFixtureMaps)
{
    int checked = 0;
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
    const Case cases[] = {
        {{"new", "village", "12", "8", "-o", "out.map"}, "village", "village", 12, 8},
        {{"new", "For\xc3\xaat \xe2\x82\xac", "255", "255", "-o", "out.map"}, "For\xeat \x80",
         "For\xc3\xaat \xe2\x82\xac", 255, 255},
        {{"new", "-o", "out.map", "--", "-dash", "0012", "255"}, "-dash", "-dash", 12, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes("out.map", "an older file");
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");

        const std::size_t cells = static_cast<std::size_t>(c.width) * c.height;
        EXPECT_EQ(std::filesystem::file_size("out.map"), c.name.size() + 10 + 4 * cells);
        const MapDocument map = decodeFile("out.map");
        EXPECT_EQ(map.name, c.name);
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.tiles.cells, std::vector<std::int32_t>(cells, 0));

        const ToolRun info = runTool({"info", "out.map"});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.out, "name: " + c.utf8Name + "\nwidth: " + std::to_string(c.width) +
                                "\nheight: " + std::to_string(c.height) +
                                "\ncells: " + std::to_string(cells) +
                                "\nmin-tile: 0\nmax-tile: 0\nshort: no\nlong: no\n");
    }
}

// A full disk under standard output is a failure, not a silent success.
TEST_F(CliTest, UnwritableStandardOutputFails)
{
    const std::string map = kDemo + "/map/village.map";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"export", map}, {"info", map}, {"--version"}}) {
        SCOPED_TRACE(arguments[0]);
        const ToolRun run = runTool(arguments, "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tessellor-cli: standard output: cannot write\n");
    }
}

}  // namespace
