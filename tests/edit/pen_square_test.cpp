#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "edit/pen_square.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/allocation_faults.h"
#include "tests/render/pixel_expectations.h"

namespace {

using K = CanvasEventKind;
using Rows = std::vector<std::vector<std::int32_t>>;

class SquareTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        sheet = makeSheet(8, 40, true);
    }
    // A fresh map with every cell 1 but a few, and its picture as the editor
    // drew it: every cell first with tile 0, then with its tile over that.
    void paintBackground()
    {
        openMap("m", 12, 8, sheet);
        gEditor.activeTool = Tool::Square;
        gEditor.currentTile = 4;
        Rows rows(8, std::vector<std::int32_t>(12, 1));
        rows[3][4] = 2;
        rows[6][2] = 3;
        setTiles(rows);
        picture = expectedMapImage(TileGrid{12, 8, std::vector<std::int32_t>(96, 0)}, sheet);
        for (int x = 0; x < 12; ++x) {
            for (int y = 0; y < 8; ++y) {
                expectTileDrawn(picture, sheet, gDocument.tiles.at(x, y), x, y);
            }
        }
        original = gDocument.tiles;
    }
    // One square step at cell (x, y) and what it must draw: every cell of the
    // dirty rectangle, with the square's tile inside the square.
    void step(K kind, Cell anchor, Cell cell, Rect dirty)
    {
        mapEvent(kind, centre(cell.x), centre(cell.y));
        const int left = std::min(anchor.x, cell.x);
        const int right = std::max(anchor.x, cell.x);
        const int top = std::min(anchor.y, cell.y);
        const int bottom = std::max(anchor.y, cell.y);
        TileGrid withSquare = original;
        for (int x = left; x <= right; ++x) {
            for (int y = top; y <= bottom; ++y) {
                withSquare.at(x, y) = gEditor.currentTile;
            }
        }
        for (int x = dirty.x; x < dirty.x + dirty.width; ++x) {
            for (int y = dirty.y; y < dirty.y + dirty.height; ++y) {
                expectTileDrawn(picture, sheet, withSquare.at(x, y), x, y);
            }
        }
        EXPECT_EQ(gEditor.squareAnchor, anchor);
        EXPECT_EQ(gSquare.dirty, dirty);
        EXPECT_EQ(gridRows(gDocument.tiles), gridRows(original)) << "the map never holds the preview";
        EXPECT_EQ(gridRows(gSquare.backup), gridRows(original));
        EXPECT_EQ(gridRows(gSquare.preview), gridRows(withSquare));
        EXPECT_TRUE(samePixels(gMapImage, picture));
        EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 1, false, true, cell)));
        lastSquare = withSquare;
    }
    void expectCommitted()
    {
        EXPECT_EQ(gEditor.squareAnchor, kNoSquareAnchor);
        EXPECT_EQ(gSquare.dirty, Rect{});
        EXPECT_EQ(gridRows(gDocument.tiles), gridRows(lastSquare));
        EXPECT_EQ(gridRows(gSquare.preview), gridRows(lastSquare));
        EXPECT_TRUE(samePixels(gMapImage, picture));
        EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 1, false, false, kNoHoverCell)));
    }

    Image picture;
    TileGrid original;
    TileGrid lastSquare;
};

TEST_F(SquareTest, DragsInEveryDirectionFillTheRectangleOnRelease)
{
    struct Case {
        Cell anchor;
        Cell end;
    };
    const Case cases[] = {
        {{5, 5}, {5, 5}}, {{5, 5}, {2, 3}}, {{5, 5}, {8, 3}}, {{5, 5}, {2, 7}},
        {{5, 5}, {9, 6}}, {{0, 0}, {11, 7}}, {{11, 7}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y) + " to " +
                     std::to_string(c.end.x) + "," + std::to_string(c.end.y));
        paintBackground();
        step(K::LeftDown, c.anchor, c.anchor, {c.anchor.x, c.anchor.y, 1, 1});
        const Rect dirty{std::min(c.anchor.x, c.end.x), std::min(c.anchor.y, c.end.y),
                         std::abs(c.anchor.x - c.end.x) + 1, std::abs(c.anchor.y - c.end.y) + 1};
        step(K::PointerMove, c.anchor, c.end, dirty);
        mapRelease(K::LeftUp, centre(c.end.x), centre(c.end.y));
        expectCommitted();
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
    }
}

TEST_F(SquareTest, ShrinkingDragRestoresTheCellsItUncovers)
{
    paintBackground();
    step(K::LeftDown, {2, 2}, {2, 2}, {2, 2, 1, 1});
    step(K::PointerMove, {2, 2}, {5, 6}, {2, 2, 4, 5});
    step(K::PointerMove, {2, 2}, {3, 3}, {2, 2, 4, 5});
    gEditor.currentTile = 3;  // a later step paints with the tile current then
    step(K::PointerMove, {2, 2}, {4, 2}, {2, 2, 4, 5});
    mapRelease(K::LeftUp, centre(4), centre(2));
    expectCommitted();
    Rows expected = gridRows(original);
    expected[2][2] = expected[2][3] = expected[2][4] = 3;
    EXPECT_EQ(gridRows(gDocument.tiles), expected);
}

TEST_F(SquareTest, LeavingTheMapCommitsAndReturningPaintsNothing)
{
    paintBackground();
    step(K::LeftDown, {3, 3}, {3, 3}, {3, 3, 1, 1});
    step(K::PointerMove, {3, 3}, {6, 4}, {3, 3, 4, 2});
    mapEvent(K::PointerMove, 12 * 8 + 1, centre(4));
    expectCommitted();
    const Rows committed = gridRows(gDocument.tiles);
    mapEvent(K::PointerMove, centre(8), centre(6));
    mapRelease(K::LeftUp, centre(8), centre(6));
    EXPECT_EQ(gridRows(gDocument.tiles), committed);
    EXPECT_EQ(gEditor.squareAnchor, kNoSquareAnchor);
}

TEST_F(SquareTest, SquareNeverLeftPendingWritesAnotherMap)
{
    paintBackground();
    step(K::LeftDown, {9, 6}, {9, 6}, {9, 6, 1, 1});
    step(K::PointerMove, {9, 6}, {11, 7}, {9, 6, 3, 2});

    // A map is opened while the square is pending: it is forgotten, and a
    // commit then writes nothing.
    ASSERT_TRUE(createNewMap("small", 12, 8));
    discardPendingSquare();
    gDocument.tiles.at(10, 7) = 5;
    commitSquare();
    EXPECT_EQ(gDocument.tiles.at(10, 7), 5);
    EXPECT_EQ(gDocument.tiles.at(11, 7), 0);

    // Even without the discard, a stale square never writes outside the map
    // nor a preview of another size.
    gEditor.squareAnchor = Cell{9, 6};
    gSquare.dirty = Rect{9, 6, 3, 2};
    ASSERT_TRUE(createNewMap("tiny", 3, 2));
    gSquare.preview = TileGrid{12, 8, std::vector<std::int32_t>(96, 9)};
    commitSquare();
    EXPECT_EQ(gridRows(gDocument.tiles), (Rows{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(gEditor.squareAnchor, kNoSquareAnchor);

    // A stale anchor off the new map: the next drag starts afresh.
    gEditor.squareAnchor = Cell{9, 6};
    createMapPicture();
    gEditor.hoverCell = Cell{1, 1};
    dragSquare(1, 1);
    EXPECT_EQ(gEditor.squareAnchor, (Cell{1, 1}));
    commitSquare();
    EXPECT_EQ(gridRows(gDocument.tiles), (Rows{{0, 0, 0}, {0, 4, 0}}));
}

// The scratch grids are made on a drag's first step: when their memory
// cannot be had, no square starts and the map is left as it was; the next
// step starts one.
TEST_F(SquareTest, NoSquareStartsWithoutMemoryForItsScratch)
{
    paintBackground();
    gSquare = SquareScratch{};
    const TileGrid before = gDocument.tiles;
    failNextAllocationOf(12 * 8 * sizeof(std::int32_t));
    EXPECT_EQ(dragSquare(2, 2), 0);
    failNextAllocationOf(0);
    EXPECT_EQ(gEditor.squareAnchor, kNoSquareAnchor);
    commitSquare();
    EXPECT_EQ(gridRows(gDocument.tiles), gridRows(before));

    EXPECT_GT(dragSquare(2, 2), 0);
    dragSquare(3, 2);
    commitSquare();
    EXPECT_EQ(gDocument.tiles.at(2, 2), 4);
    EXPECT_EQ(gDocument.tiles.at(3, 2), 4);
    EXPECT_EQ(gDocument.tiles.at(4, 2), 1);
}

TEST_F(EditTest, PenPaintsAndRedrawsEvenTheSameTile)
{
    openMap("m", 12, 8, makeSheet(8, 40, true));
    gEditor.currentTile = 0;
    gEditor.hoverCell = Cell{3, 3};
    Image picture = gMapImage;
    // Drawn again over itself: with alpha the pixels change, so a skipped
    // redraw would show.
    EXPECT_EQ(applyPen(3, 3), 1);
    expectTileDrawn(picture, sheet, 0, 3, 3);
    EXPECT_TRUE(samePixels(gMapImage, picture));
    EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 1, false, true, Cell{3, 3})));

    gEditor.currentTile = 2;
    gEditor.hoverCell = Cell{11, 7};
    applyPen(11, 7);
    expectTileDrawn(picture, sheet, 2, 11, 7);
    EXPECT_EQ(gDocument.tiles.at(11, 7), 2);
    EXPECT_TRUE(samePixels(gMapImage, picture));
    EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 1, false, true, Cell{11, 7})));
}

}  // namespace
