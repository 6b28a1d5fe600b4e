// The Z80 export goes through real assemblers: SDCC's sdasz80 (linked with
// sdldz80 and made a binary by makebin) takes the default ".db"; z80asm and
// pasmo take "--directive defb", and the raw bytes of "--format bin" through
// incbin. Each must give the map's size and cells as bytes. A map that check
// flags assembles without a word to other bytes, which is the fault check
// exists for.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/map_file.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"
#include "tests/peers/peer_tools.h"

namespace {

// Assembles `source` with one assembler into the bytes it makes.
std::string assemble(const std::string& assembler, const std::string& source)
{
    if (assembler == "sdasz80") {
        runPeer("sdasz80", {"-o", "map.rel", source});
        runPeer("sdldz80", {"-i", "map.ihx", "map.rel"});
        runPeer("makebin", {"map.ihx", "map.bin"});
    } else if (assembler == "z80asm") {
        runPeer("z80asm", {"-o", "map.bin", source});
    } else {
        runPeer("pasmo", {source, "map.bin"});
    }
    return readFileBytes("map.bin");
}

// The bytes a game needs: width, height, then every cell, as bytes.
std::string expectedBytes(const MapDocument& map)
{
    std::string bytes{static_cast<char>(map.width), static_cast<char>(map.height)};
    for (const std::int32_t cell : map.tiles.cells) {
        bytes += static_cast<char>(cell);
    }
    return bytes;
}

class AssemblerTest : public ScratchFolderTest {};

TEST_F(AssemblerTest, EveryAssemblerGivesTheCellsAsBytes)
{
    struct Case {
        const char* assembler;
        const char* directive;  // nullptr: the editor's own ".db"
        const char* source;
    };
    const Case cases[] = {
        {"sdasz80", nullptr, "map.s"},
        {"z80asm", "defb", "map.asm"},
        {"pasmo", "defb", "map.asm"},
        {"pasmo", "db", "map.asm"},
    };
    for (const char* name : {"small", "village"}) {
        const std::string mapPath = kDemo + "/map/" + name + ".map";
        const MapDocument map = decodeFile(mapPath);
        const std::string expected = expectedBytes(map);
        ASSERT_EQ(runTool({"check", mapPath}).status, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " with " + c.assembler);
            std::vector<std::string> arguments{"export", mapPath, "-o", c.source};
            if (c.directive != nullptr) {
                arguments.insert(arguments.end(), {"--directive", c.directive});
            }
            ASSERT_EQ(runTool(arguments).status, 0);
            const std::string bytes = assemble(c.assembler, c.source);
            ASSERT_GE(bytes.size(), expected.size());
            EXPECT_EQ(bytes.substr(0, expected.size()), expected);
            if (std::string(c.assembler) == "sdasz80") {
                // makebin fills the rest of its 32 KiB image with 0xFF.
                EXPECT_EQ(bytes.find_first_not_of('\xff', expected.size()), std::string::npos);
            } else {
                EXPECT_EQ(bytes.size(), expected.size());
            }
        }
    }
}

// The raw bytes of --format bin, taken in by incbin after the size, assemble
// into the bytes of the defb export.
TEST_F(AssemblerTest, IncbinOfTheRawBytesGivesTheBytesOfTheExport)
{
    writeFileBytes("big.map", randomMapFileBytes("big", 255, 255, 2025));
    for (const std::string& mapPath : {kDemo + "/map/small.map", kDemo + "/map/village.map", std::string("big.map")}) {
        SCOPED_TRACE(mapPath);
        const MapDocument map = decodeFile(mapPath);
        ASSERT_EQ(runTool({"export", mapPath, "--format", "bin", "-o", "cells.bin"}).status, 0);
        ASSERT_EQ(runTool({"export", mapPath, "--directive", "defb", "-o", "db.asm"}).status, 0);
        writeFileBytes("incbin.asm", "\tdefb " + std::to_string(map.width) + "," + std::to_string(map.height) +
                                         "\n\tincbin \"cells.bin\"\n");
        for (const char* assembler : {"z80asm", "pasmo"}) {
            SCOPED_TRACE(assembler);
            const std::string fromDb = assemble(assembler, "db.asm");
            EXPECT_EQ(assemble(assembler, "incbin.asm"), fromDb);
            EXPECT_EQ(fromDb, expectedBytes(map));
        }
    }
}

TEST_F(AssemblerTest, AMapCheckFlagsAssemblesToOtherBytes)
{
    std::string file = "town\r\n";
    for (const std::int32_t value : {12, 8}) {
        file.append(reinterpret_cast<const char*>(&value), 4);
    }
    std::vector<std::int32_t> cells(96, 1);
    cells[5] = 300;
    cells[40] = -1;
    for (const std::int32_t value : cells) {
        file.append(reinterpret_cast<const char*>(&value), 4);
    }
    writeFileBytes("town.map", file);

    const ProgramRun check = runTool({"check", "town.map"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "town.map:\n5,0: 300\n4,3: -1\ncells outside 0..255 (no .db byte holds them): 2\n");

    ASSERT_EQ(runTool({"export", "town.map", "-o", "town.s"}).status, 0);
    const std::string bytes = assemble("sdasz80", "town.s");
    const std::string wanted = expectedBytes(decodeFile("town.map"));
    ASSERT_GE(bytes.size(), wanted.size());
    // The assembler kept the low byte of each value and said nothing.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 + 5]), 300 & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 + 40]), 0xFF);
    std::vector<int> differing;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (static_cast<std::uint8_t>(bytes[2 + i]) != cells[i]) {
            differing.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(differing, (std::vector<int>{5, 40}));
}

}  // namespace
