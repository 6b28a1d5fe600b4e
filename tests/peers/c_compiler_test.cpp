// The C export goes through real C compilers. SDCC compiles it for the Z80
// and links it with a small main that reads cells; the image that makebin
// makes must hold every cell at the array's address. GCC compiles it as
// strict C99 with every warning an error, and a program that includes it
// prints the array back.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"
#include "tests/peers/peer_tools.h"

namespace {

std::string upperCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string cellBytes(const MapDocument& map)
{
    return std::string(map.tiles.cells.begin(), map.tiles.cells.end());
}

// The address of a C symbol in the linker's ".noi" file ("DEF _name 0x23F").
std::size_t symbolAddress(const std::string& noiPath, const std::string& symbol)
{
    std::istringstream lines(readFileBytes(noiPath));
    std::string def;
    std::string name;
    std::string address;
    while (lines >> def >> name >> address) {
        if (def == "DEF" && name == "_" + symbol) {
            return std::stoul(address, nullptr, 16);
        }
    }
    ADD_FAILURE() << "no symbol _" << symbol << " in " << noiPath;
    return 0;
}

class CCompilerTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFileBytes("big.map", randomMapFileBytes("big", 255, 255, 255));
    }

    // The demo maps and a random 255 x 255 map of every byte value.
    const std::vector<std::string> maps_{kDemo + "/map/small.map", kDemo + "/map/village.map", "big.map"};
};

TEST_F(CCompilerTest, SdccLinksTheArrayIntoTheZ80Image)
{
    for (const std::string& mapPath : maps_) {
        SCOPED_TRACE(mapPath);
        const MapDocument map = decodeFile(mapPath);
        ASSERT_EQ(runTool({"export", mapPath, "--format", "c", "-o", "map.c"}).status, 0);
        const std::string w = std::to_string(map.width);
        const std::string h = std::to_string(map.height);
        writeFileBytes("main.c", "extern const unsigned char " + map.name + "[" + h + "][" + w + "];\n"
                                 "unsigned char cell(unsigned char x, unsigned char y)\n{\n"
                                 "    return " + map.name + "[y][x];\n}\n"
                                 "int main(void)\n{\n"
                                 "    return cell(0, 0) + cell(" + std::to_string(map.width - 1) + ", " +
                                 std::to_string(map.height - 1) + ");\n}\n");
        runPeer("sdcc", {"-mz80", "-c", "map.c"});
        runPeer("sdcc", {"-mz80", "-c", "main.c"});
        std::vector<std::string> link{"-mz80", "-o", "game.ihx"};
        if (map.tiles.cells.size() > 32 * 1024) {
            // With the start-up code the code would pass the end of the Z80's
            // 64 KiB: the program alone, from address 0.
            link.insert(link.end(), {"--no-std-crt0", "--code-loc", "0", "--data-loc", "0"});
        }
        link.insert(link.end(), {"main.rel", "map.rel"});
        runPeer("sdcc", link);
        runPeer("makebin", {"-s", "65536", "game.ihx", "game.bin"});

        const std::string image = readFileBytes("game.bin");
        const std::size_t address = symbolAddress("game.noi", map.name);
        ASSERT_LE(address + map.tiles.cells.size(), image.size());
        EXPECT_EQ(image.substr(address, map.tiles.cells.size()), cellBytes(map));
    }
}

TEST_F(CCompilerTest, GccCompilesStrictC99AndReadsTheArrayBack)
{
    const std::vector<std::string> strict{"-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic"};
    for (const std::string& mapPath : maps_) {
        SCOPED_TRACE(mapPath);
        const MapDocument map = decodeFile(mapPath);
        ASSERT_EQ(runTool({"export", mapPath, "--format", "c", "-o", "map.c"}).status, 0);

        std::vector<std::string> alone = strict;
        alone.insert(alone.end(), {"-c", "map.c", "-o", "map.o"});
        runPeer("gcc", alone);

        const std::string macro = upperCase(map.name);
        writeFileBytes("dump.c", "#include <stdio.h>\n#include \"map.c\"\n"
                                 "int main(void)\n{\n"
                                 "    int x, y;\n"
                                 "    printf(\"%d %d %d\\n\", " + macro + "_WIDTH, " + macro + "_HEIGHT, (int)sizeof " +
                                 map.name + ");\n"
                                 "    for (y = 0; y < " + macro + "_HEIGHT; ++y)\n"
                                 "        for (x = 0; x < " + macro + "_WIDTH; ++x)\n"
                                 "            printf(\"%d\\n\", " + map.name + "[y][x]);\n"
                                 "    return 0;\n}\n");
        std::vector<std::string> program = strict;
        program.insert(program.end(), {"dump.c", "-o", "dump"});
        runPeer("gcc", program);

        std::string expected = std::to_string(map.width) + " " + std::to_string(map.height) + " " +
                               std::to_string(map.tiles.cells.size()) + "\n";
        for (const std::int32_t cell : map.tiles.cells) {
            expected += std::to_string(cell) + "\n";
        }
        EXPECT_EQ(runPeer("./dump", {}).out, expected);
    }
}

}  // namespace
