// diff: what differs between two maps, with cmp's exit statuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"

namespace {

class DiffTest : public ScratchFolderTest {};

TEST_F(DiffTest, PrintsTheNameTheSizeAndTheChangedCells)
{
    // town is a 3 x 2 map whose cells are listed in row order, so cell x,y sits at index y*3+x;
    // cell 1,1 is index 4, holding 4, which the "one cell" case changes to 9.
    const std::string town = mapFileBytes("town", 3, 2, {0, 1, 2, 3, 4, 5});
    const std::vector<std::int32_t> zeros(60, 0);
    const std::vector<std::int32_t> ones(60, 1);
    std::string first50;
    std::string all60;
    // Lines for x below 50 go into first50 and the last ten into all60, giving the capped report
    // and the tail that only --all adds.
    for (int x = 0; x < 60; ++x) {
        (x < 50 ? first50 : all60) += std::to_string(x) + ",0: 0 -> 1\n";
    }
    // Putting first50 ahead of the ten tail lines makes all60 the full --all listing in x order.
    all60.insert(0, first50);
    const std::string header = "a.map -> b.map:\n";
    const std::string empty = "the file is empty, so it holds no map";

    struct Case {
        const char* title;
        std::string a;
        std::string b;  // empty: no file b.map
        std::vector<std::string> options;
        int status;
        std::string out;
        std::string err;
    };
    // Status follows cmp: 0 for the same maps, 1 when they differ, 2 on failure. The second case
    // changes the file's leading bytes and appends junk yet expects 0, so the decoded maps are
    // compared, not the bytes. Cells are compared on the overlap, 3 x 2 against 2 x 2 giving 2 x
    // 2, reported as 0 x 0 when one side has no cells. -2147483647 - 1 spells the lowest 32-bit
    // value without an overflowing literal.
    const Case cases[] = {
        {"same", town, town, {}, 0, "", ""},
        {"same map in other bytes", town, "town\n" + town.substr(6) + "junk", {}, 0, "", ""},
        {"one cell", town, mapFileBytes("town", 3, 2, {0, 1, 2, 3, 9, 5}), {}, 1, header + "1,1: 4 -> 9\n", ""},
        {"negative cells", town, mapFileBytes("town", 3, 2, {-1, 1, 2, 3, 4, -2147483647 - 1}), {}, 1,
         header + "0,0: 0 -> -1\n2,1: 5 -> -2147483648\n", ""},
        {"name only", town, mapFileBytes("Caf\xe9", 3, 2, {0, 1, 2, 3, 4, 5}), {}, 1,
         header + "name: \"town\" -> \"Caf\xc3\xa9\"\n", ""},
        {"size only", town, mapFileBytes("town", 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}), {}, 1,
         header + "size: 3 x 2 -> 3 x 3, compared on the 3 x 2 cells both have\n", ""},
        {"different sizes and a changed cell", town, mapFileBytes("town", 2, 2, {0, 1, 3, 7}), {}, 1,
         header + "size: 3 x 2 -> 2 x 2, compared on the 2 x 2 cells both have\n1,1: 4 -> 7\n", ""},
        {"no cells on one side", mapFileBytes("town", 0, 2, {}), town, {}, 1,
         header + "size: 0 x 2 -> 3 x 2, compared on the 0 x 0 cells both have\n", ""},
        {"name, size and cells", town, mapFileBytes("city", 2, 1, {5, 1}), {}, 1,
         header + "name: \"town\" -> \"city\"\nsize: 3 x 2 -> 2 x 1, compared on the 2 x 1 cells both have\n"
                  "0,0: 0 -> 5\n",
         ""},
        {"more than 50 cells", mapFileBytes("row", 60, 1, zeros), mapFileBytes("row", 60, 1, ones), {}, 1,
         header + first50 + "and 10 more changed cells (--all lists them)\n", ""},
        {"more than 50 cells, --all", mapFileBytes("row", 60, 1, zeros), mapFileBytes("row", 60, 1, ones),
         {"--all"}, 1, header + all60, ""},
        {"--all when the maps are the same", town, town, {"--all"}, 0, "", ""},
        {"an empty file", town, "", {}, 2, "", "tessellor-cli: b.map: " + empty + "\n"},
        {"a missing file", town, std::string(1, '\0'), {}, 2, "", "tessellor-cli: b.map: cannot read the file\n"},
        {"a map too large to read", mapFileBytes("huge", kMaxMapSide + 1, 1, {}), town, {}, 2, "",
         "tessellor-cli: a.map: .map: the map is too large to load (the limit is 1024 x 1024 cells)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        writeFileBytes("a.map", c.a);
        // Removing b.map each time keeps a file from an earlier case from answering a case that
        // expects none.
        std::filesystem::remove("b.map");
        // A single NUL byte marks the case with no b.map; an empty string still writes an empty
        // file, which is the "an empty file" case.
        if (c.b != std::string(1, '\0')) {
            writeFileBytes("b.map", c.b);
        }
        std::vector<std::string> arguments{"diff", "a.map", "b.map"};
        // Options go after both paths, so --all is exercised trailing the file names.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = runTool(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Standard output that cannot take the report is a failure: status 2, as for
// any other failure of diff, not 1 for maps that differ.
TEST_F(DiffTest, UnwritableStandardOutputIsAFailure)
{
    writeFileBytes("a.map", mapFileBytes("town", 1, 1, {0}));
    writeFileBytes("b.map", mapFileBytes("town", 1, 1, {1}));
    // /dev/full stands in for standard output here, and every write to it fails, so only the
    // report's write can fail while reading both maps succeeds.
    const ProgramRun run = runTool({"diff", "a.map", "b.map"}, "/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tessellor-cli: standard output: cannot write\n");
}

}  // namespace
