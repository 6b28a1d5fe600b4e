// resize: a map of another size around one of nine anchors, new cells
// filled; the map itself replaced safely when no -o is given.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "document/map_document.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"
#include "tests/support/write_faults.h"

namespace {

using ::testing::HasSubstr;

class ResizeTest : public ScratchFolderTest {};

// The cells 1 to width * height, row after row.
std::vector<std::int32_t> counting(int width, int height)
{
    std::vector<std::int32_t> cells(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<std::int32_t>(i + 1);
    }
    return cells;
}

// Runs the converter's commands in this process, where write failures can be
// injected.
int runInProcess(std::vector<std::string> words)
{
    words.insert(words.begin(), "tessellor-cli");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return runCli(static_cast<int>(argv.size()), argv.data());
}

// Growing a 3 x 3 map to 6 x 6 keeps its cells as a block at the anchor's
// place (the odd difference of 3 puts the extra column and row at the right
// and bottom of a centred anchor); shrinking it keeps what lies at the anchor.
TEST_F(ResizeTest, EachAnchorKeepsTheOldCellsInItsPlace)
{
    writeFileBytes("town.map", mapFileBytes("town", 3, 3, counting(3, 3)));
    writeFileBytes("four.map", mapFileBytes("four", 4, 4, counting(4, 4)));
    struct Case {
        const char* anchor;
        int left;   // where the old 3 x 3 block lands in 6 x 6
        int top;
        std::int32_t toOne;      // the one cell left of 3 x 3 at 1 x 1
        std::vector<std::int32_t> toTwoByOne;  // what is left of 3 x 3 at 2 x 1
        std::int32_t fourToOne;  // and of 4 x 4 at 1 x 1
    };
    const Case cases[] = {
        {"nw", 0, 0, 1, {1, 2}, 1}, {"n", 1, 0, 2, {1, 2}, 2}, {"ne", 3, 0, 3, {2, 3}, 4},
        {"w", 0, 1, 4, {4, 5}, 5},  {"c", 1, 1, 5, {4, 5}, 6}, {"e", 3, 1, 6, {5, 6}, 8},
        {"sw", 0, 3, 7, {7, 8}, 13}, {"s", 1, 3, 8, {7, 8}, 14}, {"se", 3, 3, 9, {8, 9}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        ProgramRun run = runTool({"resize", "town.map", "6", "6", "--anchor", c.anchor, "-o", "big.map"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const MapDocument big = decodeFile("big.map");
        EXPECT_EQ(big.name, "town");
        ASSERT_EQ(big.width, 6);
        ASSERT_EQ(big.height, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool old = x >= c.left && x < c.left + 3 && y >= c.top && y < c.top + 3;
                EXPECT_EQ(big.tiles.at(x, y), old ? 1 + (x - c.left) + 3 * (y - c.top) : 0) << x << "," << y;
            }
        }
        ASSERT_EQ(runTool({"resize", "town.map", "1", "1", "--anchor", c.anchor, "-o", "one.map"}).status, 0);
        EXPECT_EQ(decodeFile("one.map").tiles.cells, std::vector<std::int32_t>{c.toOne});
        ASSERT_EQ(runTool({"resize", "town.map", "2", "1", "--anchor", c.anchor, "-o", "two.map"}).status, 0);
        EXPECT_EQ(decodeFile("two.map").tiles.cells, c.toTwoByOne);
        ASSERT_EQ(runTool({"resize", "four.map", "1", "1", "--anchor", c.anchor, "-o", "one.map"}).status, 0);
        EXPECT_EQ(decodeFile("one.map").tiles.cells, std::vector<std::int32_t>{c.fourToOne});
    }
    EXPECT_EQ(readFileBytes("town.map"), mapFileBytes("town", 3, 3, counting(3, 3)));
}

// The new cells take --fill; one side grows while the other shrinks; a 1 x 1
// map grows to the largest map and back; a map without cells becomes all
// fill. Without -o the map itself is replaced.
TEST_F(ResizeTest, NewCellsTakeTheFillAndTheMapItselfIsReplaced)
{
    struct Case {
        const char* title;
        std::string map;
        std::vector<std::string> arguments;
        int width;
        int height;
        std::vector<std::int32_t> cells;  // empty: checked apart
    };
    const Case cases[] = {
        {"fill", mapFileBytes("a", 2, 1, {5, 6}), {"3", "2", "--fill", "-7"}, 3, 2, {5, 6, -7, -7, -7, -7}},
        {"fill beyond a byte", mapFileBytes("a", 1, 1, {5}), {"2", "1", "--fill", "300", "--anchor", "e"}, 2, 1,
         {300, 5}},
        {"wider and shorter", mapFileBytes("a", 2, 3, {1, 2, 3, 4, 5, 6}), {"4", "1", "--anchor", "c", "--fill", "9"},
         4, 1, {9, 3, 4, 9}},
        {"a cut-short file", mapFileBytes("a", 2, 2, {1, 2, 3}), {"2", "3"}, 2, 3, {1, 2, 3, 0, 0, 0}},
        {"no cells", mapFileBytes("a", 0, 5, {}), {"2", "1", "--fill", "4", "--anchor", "se"}, 2, 1, {4, 4}},
        {"1 x 1 to the largest", mapFileBytes("a", 1, 1, {8}), {"1024", "1024", "--anchor", "c"}, 1024, 1024, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("m.map", c.map);
        std::vector<std::string> arguments{"resize", "m.map"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const MapDocument resized = decodeFile("m.map");
        EXPECT_EQ(resized.name, "a");
        EXPECT_EQ(resized.width, c.width);
        EXPECT_EQ(resized.height, c.height);
        if (!c.cells.empty()) {
            EXPECT_EQ(resized.tiles.cells, c.cells);
        }
    }
    // The last case: the one cell at 511,511, and back to 1 x 1.
    const MapDocument largest = decodeFile("m.map");
    std::vector<std::int32_t> expected(1024 * 1024, 0);
    expected[511 * 1024 + 511] = 8;
    EXPECT_EQ(largest.tiles.cells, expected);
    ASSERT_EQ(runTool({"resize", "m.map", "1", "1", "--anchor", "c"}).status, 0);
    EXPECT_EQ(readFileBytes("m.map"), mapFileBytes("a", 1, 1, {8}));
}

// A write that fails at any byte leaves the map as it was, and no stray file
// beside it; once the fault is gone the same command resizes the map.
TEST_F(ResizeTest, AFailedWriteLeavesTheOldMap)
{
    const std::string old = mapFileBytes("town", 3, 2, counting(3, 2));
    writeFileBytes("town.map", old);
    const std::vector<std::string> before = everythingUnderRoot();
    const std::int64_t size = static_cast<std::int64_t>(mapFileBytes("town", 5, 4, counting(5, 4)).size());
    for (const std::int64_t bytes : {std::int64_t{0}, std::int64_t{4}, std::int64_t{30}, size - 1}) {
        SCOPED_TRACE(bytes);
        injectWriteFailureAfter(bytes);
        testing::internal::CaptureStderr();
        const int status = runInProcess({"resize", "town.map", "5", "4", "--fill", "2"});
        const std::string err = testing::internal::GetCapturedStderr();
        injectWriteFailureAfter(-1);
        EXPECT_EQ(status, 1);
        EXPECT_THAT(err, HasSubstr("tessellor-cli: town.map: "));
        EXPECT_THAT(err, HasSubstr("No space left on device"));
        EXPECT_EQ(readFileBytes("town.map"), old);
        EXPECT_EQ(everythingUnderRoot(), before);
    }
    EXPECT_EQ(runInProcess({"resize", "town.map", "5", "4", "--fill", "2"}), 0);
    EXPECT_EQ(readFileBytes("town.map"),
              mapFileBytes("town", 5, 4, {1, 2, 3, 2, 2, 4, 5, 6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
}

}  // namespace
