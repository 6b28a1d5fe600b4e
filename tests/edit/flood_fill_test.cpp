/*
 * Tests the fill edit on small maps written as digit text. The first test checks, case by case,
 * that filling from one cell with tile 7 changes exactly the 4-connected region of that cell's
 * tile, and draws each changed cell once over the old picture. It also checks that the fill
 * presents the map canvas once and shows the view with the box at the start cell. The second test
 * fills a whole 255x255 map. The third drags the Fill tool across regions and checks that each
 * region the events land in is filled. Each case reopens its map through openText before it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_ids.h"
#include "edit/flood_fill.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "tests/edit/edit_fixture.h"
#include "tests/render/pixel_expectations.h"

namespace {

using K = CanvasEventKind;

// A map drawn as text: one character per cell, its tile being the digit.
std::vector<std::vector<std::int32_t>> parseRows(const std::vector<std::string>& text)
{
    // Each character becomes c - '0', so the line "0372" yields the row {0, 3, 7, 2}; every row
    // keeps the length of its line.
    std::vector<std::vector<std::int32_t>> rows;
    for (const std::string& line : text) {
        rows.emplace_back();
        for (char c : line) {
            rows.back().push_back(c - '0');
        }
    }
    return rows;
}

class FillTest : public EditTest {
protected:
    void openText(const std::vector<std::string>& text)
    {
        const auto rows = parseRows(text);
        // Width comes from the first row and height from the row count, so eight lines of twelve
        // characters open a 12x8 map; the text needs at least one line.
        openMap("f", static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), makeSheet(8, 80, true));
        setTiles(rows);
    }
};

TEST_F(FillTest, FillsExactlyTheFourConnectedRegion)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        Cell start;
        std::vector<std::string> after;  // filled with tile 7
    };
    const Case cases[] = {
        {"checkerboard: diagonals do not connect",
         {"010101010101", "101010101010", "010101010101", "101010101010", "010101010101", "101010101010",
          "010101010101", "101010101010"},
         {4, 3},
         {"010101010101", "101010101010", "010101010101", "101070101010", "010101010101", "101010101010",
          "010101010101", "101010101010"}},
        {"spiral corridor",
         {"000000000000", "111111111110", "000000000010", "011111111010", "010000001010", "010000000010",
          "011111111110", "000000000000"},
         {5, 4},
         {"777777777777", "111111111117", "777777777717", "711111111717", "717777771717", "717777777717",
          "711111111117", "777777777777"}},
        {"region along the last column and row",
         {"222222222223", "222222222223", "222222222223", "222222222223", "222222222223", "222222222223",
          "222222222223", "333333333333"},
         {11, 0},
         {"222222222227", "222222222227", "222222222227", "222222222227", "222222222227", "222222222227",
          "222222222227", "777777777777"}},
        {"already the current tile: nothing changes",
         {"777777777777", "700000000007", "777777777777", "000000000000", "000000000000", "000000000000",
          "000000000000", "000000000000"},
         {3, 0},
         {"777777777777", "700000000007", "777777777777", "000000000000", "000000000000", "000000000000",
          "000000000000", "000000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(c.before);
        // A copy of the picture before the fill: the expected image is built by drawing tile 7
        // over just the changed cells of this copy.
        Image picture = gMapImage;
        const auto before = gridRows(gDocument.tiles);
        // The count before the fill, so the check below can require exactly one present, even in
        // the case where no cell changes.
        const int presents = presentCount(kMapCanvas);
        gEditor.currentTile = 7;
        // The hover cell is set to the start so the expected view draws its box there.
        gEditor.hoverCell = c.start;
        const int drawn = applyFill(c.start.x, c.start.y);

        const auto after = parseRows(c.after);
        EXPECT_EQ(gridRows(gDocument.tiles), after);
        int changed = 0;
        // The bounds 8 and 12 are the size of every case's map.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                if (after[y][x] != before[y][x]) {
                    expectTileDrawn(picture, sheet, 7, x, y);  // alpha: a second draw would show
                    ++changed;
                }
            }
        }
        // In the checkerboard case only (4, 3) differs, so one cell is drawn; in the last case the
        // start already holds 7, so nothing is drawn and the picture stays as copied.
        EXPECT_EQ(drawn, changed);
        EXPECT_TRUE(samePixels(gMapImage, picture));
        EXPECT_EQ(presentCount(kMapCanvas), presents + 1);
        // The expected view is the map at zoom 1, without grid, with the box shown at the start
        // cell.
        EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 1, false, true, c.start)));
    }
}

TEST_F(FillTest, FillingAWholeLargeMapDrawsEachCellOnce)
{
    openMap("big", 255, 255, makeSheet(8, 16, false));
    gEditor.currentTile = 1;
    gEditor.hoverCell = Cell{0, 0};
    // 255 * 255 = 65025 cells, all of one tile on a fresh map, so one fill reaches every cell.
    EXPECT_EQ(applyFill(0, 0), 65025);
    EXPECT_EQ(gDocument.tiles.cells, std::vector<std::int32_t>(65025, 1));
    Image rendered;
    // A picture rendered from scratch must match the one built up cell by cell during the fill.
    ASSERT_TRUE(renderMapImage(gDocument, sheet, rendered));
    EXPECT_TRUE(samePixels(gMapImage, rendered));
}

TEST_F(FillTest, FillDragFillsEveryRegionItsEventsFallIn)
{
    openText({"111122223333", "111122223333", "111122223333", "111122223333", "444444444444", "444444444444",
              "444444444444", "444444444444"});
    gEditor.activeTool = Tool::Fill;
    gEditor.currentTile = 9;
    // Cell (1, 1) lies in the 1-block, (5, 2) in the 2-block, (5, 3) in that block after it is
    // already 9, and (10, 0) in the 3-block. The 4-rows are never touched.
    mapEvent(K::LeftDown, centre(1), centre(1));
    mapEvent(K::PointerMove, centre(5), centre(2));
    mapEvent(K::PointerMove, centre(5), centre(3));
    mapEvent(K::PointerMove, centre(10), centre(0));
    mapRelease(K::LeftUp, centre(10), centre(0));
    EXPECT_EQ(gridRows(gDocument.tiles),
              parseRows({"999999999999", "999999999999", "999999999999", "999999999999", "444444444444",
                         "444444444444", "444444444444", "444444444444"}));
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}

}  // namespace
