/*
 * Test helpers that run the built tessellor-cli and write or read ".map" files. The bytes follow
 * one layout: the name, a CRLF, the width and the height, then each cell, each number as a
 * little-endian 32-bit integer. decodeFile reads a file back through the editor's own
 * decodeMapFile.
 */
#include "tests/cli/cli_support.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "document/map_file.h"
#include "tests/document/scratch_folder.h"

const std::string kDemo = TESSELLOR_DEMO;
const std::string kDemoSheet = kDemo + "/tiles/tiles.bmp";

ProgramRun runTool(std::vector<std::string> arguments, const char* stdoutPath)
{
    const ProgramRun run = runProgram(TESSELLOR_CLI, std::move(arguments), stdoutPath);
    // A negative status means the tool could not be started. ADD_FAILURE records that without
    // ending the test, and the run is still returned to the caller.
    if (run.status < 0) {
        ADD_FAILURE() << "cannot run " << TESSELLOR_CLI;
    }
    return run;
}

void expectOneLine(const std::string& err)
{
    ASSERT_FALSE(err.empty());
    // The only newline must be the last byte. "x\n" gives find 1, which equals size 2 minus 1. No
    // newline gives npos, and an inner newline gives a smaller index.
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
    // Going through unsigned makes the shifts well defined for negative values. For example, -1
    // becomes 0xFFFFFFFF and yields four 0xFF bytes, lowest byte first.
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
            static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
}

std::string mapFileBytes(const std::string& name, int width, int height, const std::vector<std::int32_t>& cells)
{
    std::string bytes = name + "\r\n" + le32(width) + le32(height);
    for (const std::int32_t cell : cells) {
        bytes += le32(cell);
    }
    return bytes;
}

std::string randomMapFileBytes(const std::string& name, int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    // The product is taken in size_t, so large sides do not overflow int.
    std::vector<std::int32_t> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t& cell : cells) {
        // Each cell is reduced modulo 256, so it is a tile from 0 to 255.
        cell = static_cast<std::int32_t>(random() % 256);
    }
    return mapFileBytes(name, width, height, cells);
}
