#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "tests/render/map_picture_fixture.h"
#include "tests/render/pixel_expectations.h"

namespace {

class MapViewTest : public MapPictureTest {
protected:
    // A map whose cells show tiles 0 to 5 in a pattern, drawn into gMapImage.
    void openMap(int width, int height)
    {
        gTileset = makeSheet(8, 48, false);
        ASSERT_TRUE(createNewMap("m", width, height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                gDocument.tiles.at(x, y) = (x * 5 + y * 3) % 6;
            }
        }
        createMapImage();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                drawCell(x, y);
            }
        }
    }
    void setView(int zoom, bool grid)
    {
        if (gEditor.zoom != zoom || (gEditor.gridVisible != 0) != grid) {
            gEditor.zoom = zoom;
            gEditor.gridVisible = grid ? 1 : 0;
            invalidateView();
        }
    }
    // The live view, and what the canvas shows, equal the drawing rules.
    void expectViewShows(bool cursor)
    {
        const Image expected = expectedView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, cursor,
                                            gEditor.hoverCell);
        EXPECT_TRUE(samePixels(gViewImage, expected));
        EXPECT_TRUE(samePixels(mirroredCanvas(kMapCanvas), expected));
    }
};

void expectRect(PixelRect actual, PixelRect expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

TEST_F(MapViewTest, ComposedAndRefreshedViewsFollowTheDrawingRules)
{
    struct MapSize {
        int width;
        int height;
    };
    const MapSize sizes[] = {{12, 8}, {1, 5}, {5, 1}};
    for (const MapSize& size : sizes) {
        openMap(size.width, size.height);
        const Cell last{size.width - 1, size.height - 1};
        const Cell hovers[] = {{0, 0}, {last.x, 0}, {0, last.y}, last, {2 % size.width, 3 % size.height},
                               kNoHoverCell, {-1, -1}};
        for (int zoom = 1; zoom <= 3; ++zoom) {
            for (bool grid : {false, true}) {
                setView(zoom, grid);
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " zoom " +
                             std::to_string(zoom) + (grid ? " grid" : ""));
                Image composed;
                ASSERT_TRUE(composeFullView(gMapImage, zoom, grid, false, kNoHoverCell, composed));
                EXPECT_TRUE(samePixels(composed, expectedView(gMapImage, zoom, grid, false, kNoHoverCell)));
                refreshView();
                expectViewShows(false);
                for (const Cell& hover : hovers) {
                    SCOPED_TRACE("hover " + std::to_string(hover.x) + ", " + std::to_string(hover.y));
                    ASSERT_TRUE(composeFullView(gMapImage, zoom, grid, true, hover, composed));
                    EXPECT_TRUE(samePixels(composed, expectedView(gMapImage, zoom, grid, true, hover)));
                    gEditor.hoverCell = hover;
                    refreshViewWithCursor();
                    expectViewShows(true);
                }
                refreshView();
                expectViewShows(false);
            }
        }
    }
}

TEST_F(MapViewTest, GridOfA12x8MapAtZoom2LiesInsideTheBorders)
{
    openMap(12, 8);
    setView(2, true);
    refreshView();
    ASSERT_EQ(gViewImage.width, 192);
    ASSERT_EQ(gViewImage.height, 128);
    const std::uint32_t grey = 0xC0C0C0FF;
    std::vector<int> greyColumns;
    std::vector<int> greyRows;
    for (int x = 0; x < 192; ++x) {
        if (pixelValue(gViewImage, x, 5) == grey) {
            greyColumns.push_back(x);
        }
    }
    for (int y = 0; y < 128; ++y) {
        if (pixelValue(gViewImage, 5, y) == grey) {
            greyRows.push_back(y);
        }
    }
    EXPECT_EQ(greyColumns, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176}));
    EXPECT_EQ(greyRows, (std::vector<int>{16, 32, 48, 64, 80, 96, 112}));
    for (int x = 0; x < 192; ++x) {
        EXPECT_EQ(pixelValue(gViewImage, x, 112), grey);
    }
}

TEST_F(MapViewTest, CursorBoxAtTheFirstCellLeavesThreeByThreeTilePixels)
{
    openMap(12, 8);
    gEditor.hoverCell = Cell{0, 0};
    refreshViewWithCursor();
    const std::uint32_t black = 0x000000FF;
    const std::uint32_t white = 0xFFFFFFFF;
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(pixelValue(gViewImage, k, 0), black);
        EXPECT_EQ(pixelValue(gViewImage, 0, k), black);
        EXPECT_EQ(pixelValue(gViewImage, 8, k), black);
        EXPECT_EQ(pixelValue(gViewImage, k, 8), black);
    }
    EXPECT_EQ(pixelValue(gViewImage, 1, 1), white);
    EXPECT_EQ(pixelValue(gViewImage, 7, 7), white);
    EXPECT_EQ(pixelValue(gViewImage, 2, 6), black);
    for (int y = 3; y <= 5; ++y) {
        for (int x = 3; x <= 5; ++x) {
            EXPECT_EQ(pixelValue(gViewImage, x, y), pixelValue(gMapImage, x, y));
        }
    }
}

TEST_F(MapViewTest, RefreshRedoesOnlyChangedCellsAndTheBoxes)
{
    openMap(12, 8);
    setView(2, true);
    refreshView();
    expectRect(lastPresentedRect(kMapCanvas), {0, 0, 192, 128});

    gDocument.tiles.at(3, 3) = 9;
    drawCell(3, 3);
    refreshView();
    expectRect(lastPresentedRect(kMapCanvas), {48, 48, 16, 16});
    expectViewShows(false);

    gEditor.hoverCell = Cell{5, 5};
    refreshViewWithCursor();
    expectRect(lastPresentedRect(kMapCanvas), {80, 80, 17, 17});
    expectViewShows(true);

    // The old box's cell is redone with the one map pixel column and row past
    // it that its outlines reached, together with the new box.
    gEditor.hoverCell = Cell{6, 5};
    refreshViewWithCursor();
    expectRect(lastPresentedRect(kMapCanvas), {80, 80, 33, 18});
    expectViewShows(true);

    // The box in the last column and row reaches past the view.
    gEditor.hoverCell = Cell{11, 7};
    gDocument.tiles.at(0, 0) = 4;
    drawCell(0, 0);
    refreshViewWithCursor();
    expectRect(lastPresentedRect(kMapCanvas), {0, 0, 192, 128});
    expectViewShows(true);

    refreshView();
    expectRect(lastPresentedRect(kMapCanvas), {176, 112, 16, 16});
    expectViewShows(false);

    refreshView();
    expectRect(lastPresentedRect(kMapCanvas), {0, 0, 0, 0});
    expectViewShows(false);
}

TEST_F(MapViewTest, ZoomGridAndNewMapImageRebuildTheWholeView)
{
    openMap(12, 8);
    gEditor.hoverCell = Cell{4, 4};
    refreshViewWithCursor();
    setView(3, false);
    refreshView();
    expectRect(lastPresentedRect(kMapCanvas), {0, 0, 288, 192});
    expectViewShows(false);

    setView(3, true);
    refreshViewWithCursor();
    expectViewShows(true);

    // Most of the map redrawn: one whole rebuild.
    redrawAllCells();
    expectRect(lastPresentedRect(kMapCanvas), {0, 0, 288, 192});
    expectViewShows(false);

    openMap(14, 9);
    refreshView();
    expectViewShows(false);
}

TEST_F(MapViewTest, ViewThatCannotBeAllocatedShowsNothing)
{
    openMap(12, 8);
    refreshView();
    const int presents = presentCount(kMapCanvas);
    const Image shown = gViewImage;

    gEditor.zoom = 1000;  // 96000 x 64000 pixels: more than an image may hold
    invalidateView();
    refreshViewWithCursor();
    EXPECT_EQ(presentCount(kMapCanvas), presents);
    EXPECT_TRUE(samePixels(gViewImage, shown));

    gEditor.zoom = 2;
    refreshView();
    expectViewShows(false);
}

TEST_F(MapViewTest, NoMapImageDrawsNothing)
{
    gEditor.hoverCell = Cell{0, 0};
    refreshView();
    refreshViewWithCursor();
    EXPECT_EQ(presentCount(kMapCanvas), 0);
    EXPECT_TRUE(isEmpty(gViewImage));
}

}  // namespace
