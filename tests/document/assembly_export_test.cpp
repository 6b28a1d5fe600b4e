/*
 * Tests the map's assembly export: the exact text `assemblySource` builds, `writeAssemblySource`
 * handing that text to a sink in pieces, and the editor's export commands writing it into a
 * scratch folder. The flow tests queue the dialogs and message boxes they expect before each call,
 * then check how many prompts were used and which files exist. `injectWriteFailureAfter` makes
 * writes fail after a given byte count; -1 turns it off. Every `Export` test starts from the same
 * edited document and checks afterwards that exporting neither saved it nor cleared its modified
 * state.
 */
#include "document/assembly_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "flows/export_flow.h"
#include "document/map_file.h"
#include "tests/document/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Starts from the zero grid `makeZeroGrid` builds; only a non-empty `cells` replaces it, and its
// length need not match width times height.
MapDocument makeMap(const std::string& name, int width, int height, const std::vector<std::int32_t>& cells)
{
    MapDocument map;
    map.name = name;
    map.width = width;
    map.height = height;
    EXPECT_TRUE(makeZeroGrid(map.tiles, width, height));
    if (!cells.empty()) {
        map.tiles.cells = cells;
    }
    return map;
}

TEST(AssemblySource, ExactBytes)
{
    // A label line, a size line, then one `.db` line per row, all ending in CRLF. The 258 bytes
    // are 7 for the label, 11 for the size line and 8 rows of 30: `\t.db `, twelve zeros with
    // eleven commas, and CRLF.
    std::string allZero = "Ab\xE9z:\r\n\t.db 12,8\r\n";
    for (int row = 0; row < 8; ++row) {
        allZero += "\t.db 0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    }
    ASSERT_EQ(allZero.size(), 258u);
    // A zero or negative width or height gives only the label and size lines, with no row lines.
    // An empty name leaves a bare colon.
    const struct {
        const char* label;
        MapDocument map;
        std::string expected;
    } cases[] = {
        {"12 x 8 of zeros", makeMap("Ab\xE9z", 12, 8, {}), allZero},
        {"several digits and signs", makeMap("L", 3, 2, {10, -7, 255, INT32_MAX, INT32_MIN, 0}),
         "L:\r\n\t.db 3,2\r\n\t.db 10,-7,255\r\n\t.db 2147483647,-2147483648,0\r\n"},
        {"empty name", makeMap("", 1, 1, {1000000}), ":\r\n\t.db 1,1\r\n\t.db 1000000\r\n"},
        {"negative height", makeMap("n", 2, -1, {}), "n:\r\n\t.db 2,-1\r\n"},
        {"negative width", makeMap("n", -3, 2, {}), "n:\r\n\t.db -3,2\r\n"},
        {"width 0", makeMap("n", 0, 5, {}), "n:\r\n\t.db 0,5\r\n"},
        {"extreme sizes", makeMap("n", INT32_MIN, INT32_MAX, {}), "n:\r\n\t.db -2147483648,2147483647\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(assemblySource(c.map), c.expected);
    }
}

// The export in pieces: whole lines, each piece but the last at least
// kTextPieceBytes long, together the same text; a sink that fails stops it.
TEST(AssemblySource, PiecesAreWholeLinesThatMakeTheSameText)
{
    // Each width is run with 255 rows, so a map holds at least 16320 cells and is long enough to
    // be split into several pieces.
    for (const int width : {64, 255, 1024}) {
        SCOPED_TRACE(width);
        MapDocument map = makeMap("m", width, 255, {});
        for (std::size_t i = 0; i < map.tiles.cells.size(); ++i) {
            // The product wraps modulo 2^32, so the cast spreads values over both signs and every
            // digit count.
            map.tiles.cells[i] = static_cast<std::int32_t>(i * 2654435761u);  // every length and sign
        }
        std::vector<std::string> pieces;
        ASSERT_TRUE(writeAssemblySource(map, "defb", [&pieces](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        }));
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_THAT(pieces[i], ::testing::EndsWith("\r\n")) << i;
            if (i + 1 < pieces.size()) {
                EXPECT_GE(pieces[i].size(), kTextPieceBytes) << i;
            }
            joined += pieces[i];
        }
        // Joining the pieces must give exactly the text `assemblySource` returns when passed the
        // same second argument.
        EXPECT_EQ(joined, assemblySource(map, "defb"));
        EXPECT_GT(pieces.size(), 1u);

        int calls = 0;
        // The sink accepts the first piece and refuses the second. A count of exactly 2 shows that
        // no piece is sent after a refusal, and the call then returns false.
        EXPECT_FALSE(writeAssemblySource(map, "defb", [&calls](std::string_view) { return ++calls < 2; }));
        EXPECT_EQ(calls, 2);
    }
}

// A modified 12 x 8 map with a file of its own and a map folder; exporting must
// leave the document, its path and its state alone.
class Export : public ScratchFolderTest {
protected:
    // Sets the -45 cell, the own path and the Modified state that `TearDown` checks once each test
    // has run.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directory("map");
        ASSERT_TRUE(createNewMap("m", 12, 8));
        gDocument.tiles.at(2, 3) = -45;
        gDocument.path = "own.map";
        markDocumentEdited();
    }

    void TearDown() override
    {
        EXPECT_EQ(gDocument.path, "own.map");
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
        ScratchFolderTest::TearDown();
    }

    void expectExportFailure()
    {
        // This is the one message box every failed export is expected to show.
        expectMessageBox("OpenFile() error", "Can't export map.", MessageButtons::Ok, MessageAnswer::Ok);
    }
};

TEST_F(Export, WritesIntoTheMapFolderUnderTheMapsName)
{
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"level1", "map/level1.z80"},
        {"", "map/.z80"},
        {"x.z80", "map/x.z80.z80"},
        {"two words", "map/two words.z80"},
        {"...", "map/....z80"},
        {"caf\xE9", "map/caf\xC3\xA9.z80"},
    };
    // A name already ending in `.z80` still gets the extension appended. The name's byte E9
    // appears in the file name as C3 A9. Comparing the encoded document before and after shows the
    // export left the map unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        gDocument.name = c.name;
        const std::vector<std::uint8_t> before = encodeMapFile(gDocument);
        exportCurrentMap();
        // A successful export is expected to leave a count of 1 here; a refused one leaves 0.
        EXPECT_EQ(checkPrompts(), 1);
        EXPECT_EQ(readFileBytes(c.file), assemblySource(gDocument));
        EXPECT_EQ(encodeMapFile(gDocument), before);
        std::filesystem::remove(c.file);
        EXPECT_THAT(everythingUnderRoot(), ElementsAre("work", "work/map"));
    }
}

TEST_F(Export, ExportingAgainReplacesTheFileWithoutAQuestion)
{
    exportCurrentMap();
    gDocument.tiles.at(0, 0) = 77;
    exportCurrentMap();
    EXPECT_EQ(checkPrompts(), 2);
    EXPECT_EQ(readFileBytes("map/m.z80"), assemblySource(gDocument));
}

TEST_F(Export, NamesThatWouldLeaveTheMapFolderAreRefused)
{
    // These names hold a slash, a backslash, a NUL byte, or are `.` or `..`. Each gives the
    // failure box and writes nothing, not even a file elsewhere in the tree.
    const std::string names[] = {"a/b", "../evil", "../../evil", "/abs", "a\\b", "\\", "..", ".",
                                 std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        gDocument.name = name;
        expectExportFailure();
        exportCurrentMap();
        EXPECT_EQ(checkPrompts(), 0);
        EXPECT_THAT(everythingUnderRoot(), ElementsAre("work", "work/map"));
    }
}

TEST_F(Export, UnwritableTargetsShowTheMessageAndWriteNothing)
{
    writeFileBytes("map/locked.z80", "old");
    std::filesystem::permissions("map/locked.z80", std::filesystem::perms::owner_read);
    const std::vector<std::string> before = everythingUnderRoot();
    const bool root = geteuid() == 0;  // root may write a read-only file
    // The three targets fail for different reasons: the first is a folder, the second lies in a
    // folder that does not exist, and the third is read-only.
    for (const std::string path : {"map", "nowhere/x.z80", "map/locked.z80"}) {
        if (root && path == "map/locked.z80") {
            continue;
        }
        SCOPED_TRACE(path);
        expectExportFailure();
        exportAssembly(path);
        EXPECT_EQ(checkPrompts(), 0);
        EXPECT_EQ(everythingUnderRoot(), before);
        EXPECT_EQ(readFileBytes("map/locked.z80"), "old");
    }

    // With the map folder gone, the export fails rather than creating the folder.
    std::filesystem::remove_all("map");
    expectExportFailure();
    exportCurrentMap();
    EXPECT_EQ(checkPrompts(), 0);
    EXPECT_THAT(everythingUnderRoot(), ElementsAre("work"));
}

TEST_F(Export, WriteFailureAtAnyByteLeavesTheEarlierExportIntact)
{
    writeFileBytes("map/m.z80", "an earlier export");
    const std::vector<std::string> before = everythingUnderRoot();
    const std::size_t size = assemblySource(gDocument).size();
    ASSERT_EQ(size, 258u - 3 + 2);  // a 1-byte name, and "-45" in place of one "0"
    // Failing after every byte count from 0 to size - 1 shows that a partly written export never
    // replaces the earlier file and leaves no stray file beside it.
    for (std::size_t failAfter = 0; failAfter < size; ++failAfter) {
        SCOPED_TRACE(failAfter);
        injectWriteFailureAfter(static_cast<std::int64_t>(failAfter));
        expectExportFailure();
        exportCurrentMap();
        ASSERT_EQ(checkPrompts(), 0);
        ASSERT_EQ(readFileBytes("map/m.z80"), "an earlier export");
        ASSERT_EQ(everythingUnderRoot(), before);
    }
    // After the injection is turned off, the same export goes through.
    injectWriteFailureAfter(-1);
    exportCurrentMap();
    EXPECT_EQ(checkPrompts(), 1);
    EXPECT_EQ(readFileBytes("map/m.z80"), assemblySource(gDocument));
}

TEST_F(Export, ExportAsOutcomes)
{
    const struct {
        const char* label;
        std::string chosen;
        std::string target;
        std::string earlierBytes;  // "" for no file beforehand
        std::optional<MessageAnswer> replaceAnswer;
        bool written;
    } cases[] = {
        {"cancelled", "", "", "", std::nullopt, false},
        {"extension appended", "map/out", "map/out.z80", "", std::nullopt, true},
        {"outside the map folder", "chosen.z80", "chosen.z80", "", std::nullopt, true},
        {"replaced after Yes", "map/yes.z80", "map/yes.z80", "old", MessageAnswer::Yes, true},
        {"kept after No", "map/no", "map/no.z80", "old", MessageAnswer::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.earlierBytes.empty()) {
            writeFileBytes(c.target, c.earlierBytes);
        }
        const std::vector<std::string> before = everythingUnderRoot();
        // The dialog is expected with this title, the `map\` starting folder and the z80 filter,
        // and it returns `c.chosen`.
        expectSaveDialog("Export as...", "map\\", "z80 (*.z80)|*.z80", c.chosen);
        if (c.replaceAnswer) {
            expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, *c.replaceAnswer);
        }
        exportMapAs();
        EXPECT_EQ(checkPrompts(), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(readFileBytes(c.target), assemblySource(gDocument));
        } else {
            EXPECT_EQ(everythingUnderRoot(), before);
            if (!c.earlierBytes.empty()) {
                EXPECT_EQ(readFileBytes(c.target), c.earlierBytes);
            }
        }
    }
}

}  // namespace
