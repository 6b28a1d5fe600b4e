// Undo and redo of the tools' strokes: the cells come back, exactly the
// cells of the step are drawn, and only the part of the view they cover is
// shown anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/ui_ids.h"
#include "edit/undo_redo.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "tests/edit/edit_fixture.h"
#include "tests/render/pixel_expectations.h"

namespace {

using K = CanvasEventKind;

class UndoRedoTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        openMap("u", 12, 8, makeSheet(8, 48, false));
        // Three bands of columns, tiles 1, 2 and 3.
        std::vector<std::vector<std::int32_t>> rows(8);
        for (auto& row : rows) {
            for (int x = 0; x < 12; ++x) {
                row.push_back(1 + x / 4);
            }
        }
        setTiles(rows);
    }

    void stroke(Tool tool, std::int32_t tile, const std::vector<Cell>& cells)
    {
        gEditor.activeTool = tool;
        gEditor.currentTile = tile;
        mapEvent(K::LeftDown, centre(cells.front().x), centre(cells.front().y));
        for (const Cell& cell : cells) {
            mapEvent(K::PointerMove, centre(cell.x), centre(cell.y));
        }
        mapRelease(K::LeftUp, centre(cells.back().x), centre(cells.back().y));
    }

    // The smallest view rectangle that covers every cell where `a` and `b`
    // differ, at zoom 2.
    static Rect coverOfDifferences(const TileGrid& a, const TileGrid& b)
    {
        int left = 12, top = 8, right = -1, bottom = -1;
        for (int x = 0; x < 12; ++x) {
            for (int y = 0; y < 8; ++y) {
                if (a.at(x, y) != b.at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return Rect{left * 16, top * 16, (right - left + 1) * 16, (bottom - top + 1) * 16};
    }

    static int differences(const TileGrid& a, const TileGrid& b)
    {
        int count = 0;
        for (std::size_t i = 0; i < a.cells.size(); ++i) {
            count += a.cells[i] != b.cells[i] ? 1 : 0;
        }
        return count;
    }

    // The map image and the view against pictures made from the cells alone.
    void expectPictures()
    {
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, sheet)));
        EXPECT_TRUE(samePixels(gViewRing.image, expectedView(gMapImage, 2, true, false, kNoHoverCell)));
        EXPECT_TRUE(samePixels(mirroredCanvas(kMapCanvas), gViewRing.image));
    }
};

std::vector<int> corners(const Rect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

TEST_F(UndoRedoTest, UndoAndRedoDrawOnlyTheCellsOfTheStep)
{
    struct Case {
        const char* name;
        Tool tool;
        std::int32_t tile;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"a pen stroke", Tool::Pen, 5, {{1, 1}, {2, 1}, {2, 2}, {2, 1}}},
        {"a square dragged out and back", Tool::Square, 4, {{5, 2}, {9, 6}, {6, 3}}},
        {"a fill of one band", Tool::Fill, 0, {{4, 4}}},
        {"a fill dragged over two bands", Tool::Fill, 5, {{0, 0}, {11, 7}}},
    };
    gEditor.zoom = 2;
    gEditor.gridVisible = 1;
    invalidateView();
    refreshView(mapViewInput());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileGrid before = gDocument.tiles;
        stroke(c.tool, c.tile, c.cells);
        const TileGrid after = gDocument.tiles;
        const int changed = differences(before, after);
        ASSERT_GT(changed, 0);
        const Rect cover = coverOfDifferences(before, after);

        EXPECT_EQ(undoEdit(), changed);
        EXPECT_EQ(gDocument.tiles.cells, before.cells);
        EXPECT_EQ(corners(lastPresentedRect(kMapCanvas)), corners(cover));
        expectPictures();

        EXPECT_EQ(redoEdit(), changed);
        EXPECT_EQ(gDocument.tiles.cells, after.cells);
        EXPECT_EQ(corners(lastPresentedRect(kMapCanvas)), corners(cover));
        expectPictures();

        // Nothing further to redo: nothing drawn, nothing shown.
        const int presents = presentCount(kMapCanvas);
        EXPECT_EQ(redoEdit(), 0);
        EXPECT_EQ(presentCount(kMapCanvas), presents);
    }
    // Every step taken back, the map is as it began.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(undoEdit(), 0);
    }
    EXPECT_EQ(undoEdit(), 0);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(gDocument.tiles.at(x, 5), 1 + x / 4);
    }
    expectPictures();
}

}  // namespace
