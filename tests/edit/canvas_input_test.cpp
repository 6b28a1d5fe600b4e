/*
 * Drives the map canvas handler through EditTest::mapEvent, the way the event loop delivers
 * events. Each test then checks the editor state, the document cells, the status text and the
 * pixels of both the view image and the mirrored canvas. The map is named "Carte" and is 12 x 8
 * cells of 8 pixels at zoom 1. The tests cover how positions become cells at each zoom, which
 * events start, continue and end a pen stroke, how a right press picks a tile, and that a view
 * which cannot be allocated is reported once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_ids.h"
#include "edit/canvas_input.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "shell/ui_script.h"
#include "tests/edit/edit_fixture.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/allocation_faults.h"

namespace {

using K = CanvasEventKind;

struct Step {
    K kind;
    int x;  // canvas pixels at zoom 1
    int y;
};

// Position of the centre of cell (cx, cy) at zoom 1.
Step at(K kind, int cx, int cy)
{
    // Cell (2, 3) gives pixel (20, 28).
    return Step{kind, cx * 8 + 4, cy * 8 + 4};
}

class CanvasInputTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        openMap("Carte", 12, 8, makeSheet(8, 64, false));
    }
    void expectViewWithoutBox()
    {
        // The box flag is false, so no hover cell is drawn; both the kept view image and the
        // pixels presented on the canvas must match.
        const Image expected = expectedView(gMapImage, gEditor.zoom, false, false, kNoHoverCell);
        EXPECT_TRUE(samePixels(gViewRing.image, expected));
        EXPECT_TRUE(samePixels(mirroredCanvas(kMapCanvas), expected));
    }
    void expectViewWithBoxAt(Cell cell)
    {
        const Image expected = expectedView(gMapImage, gEditor.zoom, false, true, cell);
        EXPECT_TRUE(samePixels(gViewRing.image, expected));
        EXPECT_TRUE(samePixels(mirroredCanvas(kMapCanvas), expected));
    }
};

TEST_F(CanvasInputTest, PositionsMapToCellsTruncatingTowardZero)
{
    struct Case {
        int zoom;
        int x;
        int y;
        Cell expected;  // kNoHoverCell: off the map
    };
    // A cell is the position divided by 8 * zoom, truncated toward zero. At zoom 1, -7 / 8 is 0,
    // so x = -7 still lands in column 0, while -8 gives -1 and is off the map. 96 / 8 = 12 equals
    // the width, so it is off the map too. At zoom 3, 287 / 24 is 11, the last column.
    const Case cases[] = {
        {1, 0, 0, {0, 0}},       {1, 7, 7, {0, 0}},     {1, 8, 15, {1, 1}},   {1, 95, 63, {11, 7}},
        {1, 96, 10, kNoHoverCell}, {1, 10, 64, kNoHoverCell}, {1, -7, -7, {0, 0}}, {1, -8, 3, kNoHoverCell},
        {2, 15, 15, {0, 0}},     {2, 16, 31, {1, 1}},   {2, -15, 40, {0, 2}}, {2, -16, 40, kNoHoverCell},
        {3, 23, 24, {0, 1}},     {3, 287, 191, {11, 7}}, {3, 288, 0, kNoHoverCell}, {3, -23, -23, {0, 0}},
        {3, 0, -24, kNoHoverCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        gEditor.zoom = c.zoom;
        setStatusText("");
        mapEvent(K::PointerMove, c.x, c.y);
        EXPECT_EQ(gEditor.hoverCell, c.expected);
        // The status is cleared before each case, so an off-map move must leave it untouched
        // rather than write anything.
        const std::string status = c.expected == kNoHoverCell
                                       ? ""
                                       : "Carte(" + std::to_string(c.expected.x) + ", " +
                                             std::to_string(c.expected.y) + ")";
        EXPECT_EQ(lastStatusText(), status);
    }
}

TEST_F(CanvasInputTest, StrokesPaintTheCellsOfTheirEventsOnly)
{
    struct Case {
        const char* name;
        bool pointerInside;
        std::vector<Step> steps;
        std::vector<Cell> painted;
    };
    // Only the cells of events are painted, with nothing in between. Any event kind during a
    // stroke paints its cell, but LeftUp ends the stroke without painting. Once the pointer leaves
    // the map or the canvas, later events paint nothing, even back on the map. At x = -7 the
    // pointer is still in column 0, so "just past the left edge" paints (0, 3).
    const Case cases[] = {
        {"press and release", true, {at(K::LeftDown, 2, 3), at(K::LeftUp, 2, 3), at(K::LeftClick, 2, 3)}, {{2, 3}}},
        {"a fast stroke leaves gaps", true,
         {at(K::LeftDown, 1, 1), at(K::PointerMove, 5, 1), at(K::LeftUp, 5, 1)}, {{1, 1}, {5, 1}}},
        {"leaving the map ends the stroke for good", true,
         {at(K::LeftDown, 1, 1), at(K::PointerMove, 2, 1), {K::PointerMove, -20, 12}, at(K::PointerMove, 3, 1),
          at(K::LeftUp, 3, 1), at(K::LeftClick, 3, 1)},
         {{1, 1}, {2, 1}}},
        {"just past the left edge is still column 0", true,
         {at(K::LeftDown, 0, 2), {K::PointerMove, -7, 28}, {K::PointerMove, -8, 36}, at(K::PointerMove, 0, 5)},
         {{0, 2}, {0, 3}}},
        {"right button events during a stroke are stroke steps", true,
         {at(K::LeftDown, 1, 1), at(K::RightDown, 2, 1), at(K::RightUp, 3, 1), at(K::RightClick, 4, 1),
          at(K::LeftUp, 5, 1), at(K::LeftClick, 5, 1)},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"any kind continues a stroke", true,
         {at(K::LeftDown, 1, 5), at(K::DoubleClick, 2, 5), at(K::Wheel, 3, 5), at(K::MiddleDown, 4, 5),
          at(K::LeftUp, 6, 5)},
         {{1, 5}, {2, 5}, {3, 5}, {4, 5}}},
        {"leaving the canvas ends the stroke", true,
         {at(K::LeftDown, 1, 1), at(K::PointerLeave, 2, 1), at(K::PointerMove, 3, 1), at(K::LeftUp, 3, 1)},
         {{1, 1}}},
        {"release outside the map", true,
         {at(K::LeftDown, 1, 1), at(K::PointerMove, 2, 1), {K::LeftUp, 200, 8}, {K::LeftClick, 200, 8}},
         {{1, 1}, {2, 1}}},
        {"presses ignored until the pointer enters", false,
         {at(K::LeftDown, 1, 1), at(K::PointerMove, 2, 1), at(K::LeftUp, 2, 1), at(K::RightDown, 3, 3),
          at(K::PointerEnter, 4, 4), at(K::LeftDown, 4, 4), at(K::LeftUp, 4, 4)},
         {{4, 4}}},
        {"nothing but movements", true, {at(K::PointerEnter, 1, 1), at(K::PointerMove, 2, 2)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is reopened for each case so cells painted by earlier cases do not carry over.
        openMap("Carte", 12, 8, sheet);
        gEditor.currentTile = 7;
        gEditor.pointerInside = c.pointerInside;
        for (const Step& step : c.steps) {
            mapEvent(step.kind, step.x, step.y);
        }
        // 8 rows of 12 zeros, with 7 at each painted cell.
        std::vector<std::vector<std::int32_t>> expected(8, std::vector<std::int32_t>(12, 0));
        for (const Cell& cell : c.painted) {
            expected[cell.y][cell.x] = 7;
        }
        EXPECT_EQ(gridRows(gDocument.tiles), expected);
        EXPECT_EQ(gDocumentState, c.painted.empty() ? DocumentState::Saved : DocumentState::Modified);
        EXPECT_EQ(gEditor.currentTile, 7);
        EXPECT_FALSE(gEditor.strokeActive);
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, sheet)));
        // The view is checked only when the last event cleared the hover cell, because otherwise a
        // box is drawn.
        if (gEditor.hoverCell == kNoHoverCell) {
            expectViewWithoutBox();
        }
    }
}

TEST_F(CanvasInputTest, StrokeStepShowsTheBoxAndTheCell)
{
    gEditor.currentTile = 0;
    // Pixel (41, 50) is in cell (5, 6). Painting tile 0 over tile 0 still marks the document
    // modified.
    mapEvent(K::LeftDown, 5 * 8 + 1, 6 * 8 + 2);  // the cell already holds tile 0
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_EQ(lastStatusText(), "Carte(5, 6)");
    EXPECT_TRUE(gEditor.strokeActive);
    EXPECT_EQ(gEditor.hoverCell, (Cell{5, 6}));
    expectViewWithBoxAt(Cell{5, 6});

    mapEvent(K::LeftUp, 5 * 8 + 1, 6 * 8 + 2);
    EXPECT_FALSE(gEditor.strokeActive);
    // The release clears the hover cell, so the box goes away until the pointer is tracked again.
    EXPECT_EQ(gEditor.hoverCell, kNoHoverCell);
    expectViewWithoutBox();
    // The click after the release only follows the pointer.
    mapEvent(K::LeftClick, 5 * 8 + 1, 6 * 8 + 2);
    EXPECT_EQ(gEditor.hoverCell, (Cell{5, 6}));
    EXPECT_FALSE(gEditor.strokeActive);
    expectViewWithoutBox();
}

TEST_F(CanvasInputTest, PickShowsTheBoxUntilTheRightButtonIsReleased)
{
    // Only the first three rows are given, so the cells outside them stay 0; cell (5, 2) holds 3.
    setTiles({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 3}});
    setStatusText("kept");
    // Pixel (40, 16) sits exactly on the corner of cell (5, 2). A right press picks that cell's
    // tile without touching the document or the status.
    mapEvent(K::RightDown, 5 * 8, 2 * 8);
    EXPECT_EQ(gEditor.currentTile, 3);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(lastStatusText(), "kept");
    EXPECT_FALSE(gEditor.strokeActive);
    // The palette is the 8 x 64 sheet tripled to 24 x 192, with tile 3 highlighted.
    EXPECT_TRUE(samePixels(gPaletteSurface, expectedPalette(whiteImage(24, 192), sheet, 3)));
    expectViewWithBoxAt(Cell{5, 2});

    mapEvent(K::RightUp, 5 * 8, 2 * 8);
    expectViewWithoutBox();
    // The click that follows a right release must not present the map canvas again.
    const int presents = presentCount(kMapCanvas);
    mapEvent(K::RightClick, 5 * 8, 2 * 8);
    EXPECT_EQ(presentCount(kMapCanvas), presents);
    EXPECT_EQ(gEditor.hoverCell, (Cell{5, 2}));
}

TEST_F(CanvasInputTest, StatusTextShowsTheLastCellMovedOver)
{
    setStatusText("before");
    // Entering the canvas updates pointerInside but not the status; only a move over a cell writes
    // it, and leaving keeps the last one.
    mapEvent(K::PointerEnter, 3 * 8, 4 * 8);
    EXPECT_TRUE(gEditor.pointerInside);
    EXPECT_EQ(lastStatusText(), "before");
    mapEvent(K::PointerMove, 3 * 8, 4 * 8);
    EXPECT_EQ(lastStatusText(), "Carte(3, 4)");
    mapEvent(K::PointerLeave, 200, 4 * 8);
    EXPECT_FALSE(gEditor.pointerInside);
    EXPECT_EQ(lastStatusText(), "Carte(3, 4)");

    openMap("", 12, 8, sheet);
    mapEvent(K::PointerMove, 3 * 8, 4 * 8);
    // Without a name, the status is just the cell.
    EXPECT_EQ(lastStatusText(), "(3, 4)");
}

// A view that cannot be made is reported once, not at every cell of a
// stroke; once a view shows again, the next failure is reported again. The
// cells are painted all the same.
TEST_F(CanvasInputTest, ViewThatCannotBeMadeIsReportedOnceUntilOneShows)
{
    // The view is 96 x 64 pixels (12 x 8 cells of 8), at 3 bytes per pixel, so 18,432 bytes;
    // failing an allocation of exactly this size fails only the view.
    const std::size_t viewBytes = 12 * 8 * 3 * 8 * 8;
    gEditor.currentTile = 5;
    startUiScript();
    const auto failingStep = [&](K kind, int cx) {
        // Dropping the view makes the next event allocate a new one.
        releaseView();
        failNextAllocationOf(viewBytes);
        mapEvent(kind, cx * 8 + 4, 4);
        // Resets the armed size to 0 after the event, so later allocations are not hit.
        failNextAllocationOf(0);
    };
    // One message box is expected for three failing steps in a row.
    expectMessageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok,
                     MessageAnswer::Ok);
    mapEvent(K::PointerEnter, 4, 4);
    failingStep(K::LeftDown, 0);
    failingStep(K::PointerMove, 1);
    failingStep(K::PointerMove, 2);
    EXPECT_THAT(finishUiScript(), ::testing::IsEmpty());

    startUiScript();
    // A view that shows re-arms the report, so the failure at column 4 brings a second message
    // box.
    mapEvent(K::PointerMove, 3 * 8 + 4, 4);
    expectViewWithBoxAt(Cell{3, 0});
    expectMessageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok,
                     MessageAnswer::Ok);
    failingStep(K::PointerMove, 4);
    EXPECT_THAT(finishUiScript(), ::testing::IsEmpty());
    // Columns 0 to 4 are painted whether their view failed or not.
    EXPECT_EQ(gridRows(gDocument.tiles)[0], (std::vector<std::int32_t>{5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
