#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "platform/image_probe.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "tests/render/map_picture_fixture.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/reference_view.h"

namespace {

class MapViewTest : public MapPictureTest {
protected:
    // A map whose cells show tiles 0 to 5 in a pattern, drawn into gMapImage.
    void openMap(int width, int height)
    {
        setTileset(makeSheet(8, 48, false));
        ASSERT_TRUE(createNewMap("m", width, height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                gDocument.tiles.at(x, y) = (x * 5 + y * 3) % 6;
            }
        }
        createMapPicture();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                drawMapCell(x, y);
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
        EXPECT_TRUE(samePixels(gViewRing.image, expected));
        EXPECT_TRUE(samePixels(mirroredCanvas(kMapCanvas), expected));
    }
};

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
                refreshView(mapViewInput());
                expectViewShows(false);
                for (const Cell& hover : hovers) {
                    SCOPED_TRACE("hover " + std::to_string(hover.x) + ", " + std::to_string(hover.y));
                    ASSERT_TRUE(composeFullView(gMapImage, zoom, grid, true, hover, composed));
                    EXPECT_TRUE(samePixels(composed, expectedView(gMapImage, zoom, grid, true, hover)));
                    gEditor.hoverCell = hover;
                    refreshView(mapViewInput(hoverBox()));
                    expectViewShows(true);
                }
                refreshView(mapViewInput());
                expectViewShows(false);
            }
        }
    }
}

TEST_F(MapViewTest, GridOfA12x8MapAtZoom2LiesInsideTheBorders)
{
    openMap(12, 8);
    setView(2, true);
    refreshView(mapViewInput());
    ASSERT_EQ(gViewRing.image.width, 192);
    ASSERT_EQ(gViewRing.image.height, 128);
    const std::uint32_t grey = 0xC0C0C0FF;
    std::vector<int> greyColumns;
    std::vector<int> greyRows;
    for (int x = 0; x < 192; ++x) {
        if (pixelValue(gViewRing.image, x, 5) == grey) {
            greyColumns.push_back(x);
        }
    }
    for (int y = 0; y < 128; ++y) {
        if (pixelValue(gViewRing.image, 5, y) == grey) {
            greyRows.push_back(y);
        }
    }
    EXPECT_EQ(greyColumns, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176}));
    EXPECT_EQ(greyRows, (std::vector<int>{16, 32, 48, 64, 80, 96, 112}));
    for (int x = 0; x < 192; ++x) {
        EXPECT_EQ(pixelValue(gViewRing.image, x, 112), grey);
    }
}

TEST_F(MapViewTest, CursorBoxAtTheFirstCellLeavesThreeByThreeTilePixels)
{
    openMap(12, 8);
    gEditor.hoverCell = Cell{0, 0};
    refreshView(mapViewInput(hoverBox()));
    const std::uint32_t black = 0x000000FF;
    const std::uint32_t white = 0xFFFFFFFF;
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(pixelValue(gViewRing.image, k, 0), black);
        EXPECT_EQ(pixelValue(gViewRing.image, 0, k), black);
        EXPECT_EQ(pixelValue(gViewRing.image, 8, k), black);
        EXPECT_EQ(pixelValue(gViewRing.image, k, 8), black);
    }
    EXPECT_EQ(pixelValue(gViewRing.image, 1, 1), white);
    EXPECT_EQ(pixelValue(gViewRing.image, 7, 7), white);
    EXPECT_EQ(pixelValue(gViewRing.image, 2, 6), black);
    for (int y = 3; y <= 5; ++y) {
        for (int x = 3; x <= 5; ++x) {
            EXPECT_EQ(pixelValue(gViewRing.image, x, y), pixelValue(gMapImage, x, y));
        }
    }
}

TEST_F(MapViewTest, RefreshRedoesOnlyChangedCellsAndTheBoxes)
{
    openMap(12, 8);
    setView(2, true);
    refreshView(mapViewInput());
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{0, 0, 192, 128}));

    gDocument.tiles.at(3, 3) = 9;
    drawMapCell(3, 3);
    refreshView(mapViewInput());
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{48, 48, 16, 16}));
    expectViewShows(false);

    gEditor.hoverCell = Cell{5, 5};
    refreshView(mapViewInput(hoverBox()));
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{80, 80, 17, 17}));
    expectViewShows(true);

    // The old box's cell is redone with the one map pixel column and row past
    // it that its outlines reached, together with the new box.
    gEditor.hoverCell = Cell{6, 5};
    refreshView(mapViewInput(hoverBox()));
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{80, 80, 33, 18}));
    expectViewShows(true);

    // The box in the last column and row reaches past the view.
    gEditor.hoverCell = Cell{11, 7};
    gDocument.tiles.at(0, 0) = 4;
    drawMapCell(0, 0);
    refreshView(mapViewInput(hoverBox()));
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{0, 0, 192, 128}));
    expectViewShows(true);

    refreshView(mapViewInput());
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{176, 112, 16, 16}));
    expectViewShows(false);

    refreshView(mapViewInput());
    EXPECT_EQ(lastPresentedRect(kMapCanvas), Rect{});
    expectViewShows(false);
}

// The outlines around a block of cells: three nested rectangles around the
// whole block, its inner cells untouched; the plain box is one cell's.
TEST_F(MapViewTest, BoxAroundABlockOutlinesTheWholeBlock)
{
    openMap(12, 8);
    setView(2, true);
    const Image plain = expectedView(gMapImage, 2, true, false, kNoHoverCell);
    ASSERT_TRUE(refreshView(mapViewInput(Rect{2, 1, 3, 2})));
    // The block covers view pixels 32 to 79 across and 16 to 47 down.
    struct Expected {
        int x;
        int y;
        std::uint32_t value;  // 0 for the plain view's pixel
    };
    Image blackPixel;
    ASSERT_TRUE(createImage(blackPixel, 1, 1, PixelFormat::Rgb24));
    const std::uint32_t black = pixelValue(blackPixel, 0, 0);
    const std::uint32_t white = pixelValue(whiteImage(1, 1), 0, 0);
    const Expected pixels[] = {
        {32, 16, black}, {33, 17, white}, {34, 18, black}, {35, 19, 0},  // top-left corner
        {80, 48, black}, {79, 47, white}, {78, 46, black}, {77, 45, 0},  // bottom-right corner
        {56, 16, black}, {56, 17, white}, {56, 18, black}, {56, 19, 0},  // the top side, mid-block
        {32, 40, black}, {80, 40, black}, {56, 48, black}, {81, 40, 0},
        {48, 32, 0},     {64, 33, 0},     {31, 16, 0},     {32, 15, 0},  // inner grid lines, outside
    };
    for (const Expected& pixel : pixels) {
        SCOPED_TRACE(std::to_string(pixel.x) + ", " + std::to_string(pixel.y));
        EXPECT_EQ(pixelValue(gViewRing.image, pixel.x, pixel.y),
                  pixel.value != 0 ? pixel.value : pixelValue(plain, pixel.x, pixel.y));
    }
    Image full;
    ASSERT_TRUE(composeFullView(gMapImage, 2, true, true, Rect{2, 1, 3, 2}, full));
    EXPECT_TRUE(samePixels(gViewRing.image, full));
    // Back to the plain box on one cell: exactly the one-cell view.
    gEditor.hoverCell = Cell{4, 2};
    ASSERT_TRUE(refreshView(mapViewInput(hoverBox())));
    expectViewShows(true);
}

TEST_F(MapViewTest, ZoomGridAndNewMapImageRebuildTheWholeView)
{
    openMap(12, 8);
    gEditor.hoverCell = Cell{4, 4};
    refreshView(mapViewInput(hoverBox()));
    setView(3, false);
    refreshView(mapViewInput());
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{0, 0, 288, 192}));
    expectViewShows(false);

    setView(3, true);
    refreshView(mapViewInput(hoverBox()));
    expectViewShows(true);

    // Most of the map redrawn: one whole rebuild.
    redrawMapPicture();
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{0, 0, 288, 192}));
    expectViewShows(false);

    openMap(14, 9);
    refreshView(mapViewInput());
    expectViewShows(false);
}

TEST_F(MapViewTest, ViewThatCannotBeAllocatedShowsNothing)
{
    openMap(12, 8);
    refreshView(mapViewInput());
    const int presents = presentCount(kMapCanvas);
    const Image shown = gViewRing.image;

    gEditor.zoom = 1000;  // 96000 x 64000 pixels: more than an image may hold
    invalidateView();
    refreshView(mapViewInput(hoverBox()));
    EXPECT_EQ(presentCount(kMapCanvas), presents);
    EXPECT_TRUE(samePixels(gViewRing.image, shown));

    gEditor.zoom = 2;
    refreshView(mapViewInput());
    expectViewShows(false);
}

// A scroll area showing the map canvas: a viewport of a size, scrolled to a
// position; a canvas smaller than the viewport on an axis is centred there
// and shown whole.
struct ScrollModel {
    int viewportWidth = 0;
    int viewportHeight = 0;
    int scrollX = 0;
    int scrollY = 0;

    static int shownStart(int canvas, int viewport, int& scroll)
    {
        scroll = std::clamp(scroll, 0, std::max(canvas - viewport, 0));
        return canvas <= viewport ? 0 : scroll;
    }

    Rect visible(int canvasWidth, int canvasHeight)
    {
        const int x = shownStart(canvasWidth, viewportWidth, scrollX);
        const int y = shownStart(canvasHeight, viewportHeight, scrollY);
        return Rect{x, y, std::min(canvasWidth, viewportWidth), std::min(canvasHeight, viewportHeight)};
    }
};

class VisiblePartTest : public MapViewTest {
protected:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // A position on a scroll range: often one of its ends or a wheel notch
    // away from where it is.
    int scrollTo(int current, int range)
    {
        switch (pick(0, 5)) {
        case 0:
            return 0;
        case 1:
            return range;
        case 2:
            return current + (pick(0, 1) == 0 ? -1 : 1) * 3 * 8 * gEditor.zoom;
        case 3:
            return current + pick(-2, 2);
        default:
            return pick(0, std::max(range, 0));
        }
    }

    int canvasWidth() const { return gDocument.width * 8 * gEditor.zoom; }
    int canvasHeight() const { return gDocument.height * 8 * gEditor.zoom; }

    // Tells the view and the mirrored screen where the scroll area now is.
    void scrollView() { scrollMirror(kMapCanvas, scroll.visible(canvasWidth(), canvasHeight())); }

    // The picture presented last and the mirrored screen both show the full
    // view cut to the visible rectangle.
    void expectVisiblePartOfFullView()
    {
        const Rect visible = scroll.visible(canvasWidth(), canvasHeight());
        Image full;
        ASSERT_TRUE(composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, boxShown, box, full));
        Image expected;
        ASSERT_TRUE(cutRect(full, visible.x, visible.y, visible.width, visible.height, expected));
        ASSERT_TRUE(samePixels(presentedPicture(kMapCanvas, visible), expected));
        ASSERT_TRUE(samePixels(mirroredCanvas(kMapCanvas), expected));
    }

    std::mt19937 random{20250214};
    ScrollModel scroll;
    bool boxShown = false;
    Rect box{kNoHoverCell.x, kNoHoverCell.y, 1, 1};
};

// Random views of random maps through the visible-part path: the whole view
// cut to what the scroll area shows, after scrolls, resizes, edits with and
// without the cursor box, zoom and grid changes.
TEST_F(VisiblePartTest, EveryStepShowsTheFullViewCutToTheVisibleRectangle)
{
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        openMap(pick(1, 70), pick(1, 50));
        setView(pick(1, 3), pick(0, 1) == 1);
        scroll = ScrollModel{pick(1, 420), pick(1, 300), 0, 0};
        scroll.scrollX = scrollTo(0, canvasWidth() - scroll.viewportWidth);
        scroll.scrollY = scrollTo(0, canvasHeight() - scroll.viewportHeight);
        scrollView();
        boxShown = false;
        ASSERT_TRUE(refreshView(mapViewInput()));
        expectVisiblePartOfFullView();
        for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            switch (pick(0, 5)) {
            case 0:
            case 1:
                scroll.scrollX = scrollTo(scroll.scrollX, canvasWidth() - scroll.viewportWidth);
                scroll.scrollY = scrollTo(scroll.scrollY, canvasHeight() - scroll.viewportHeight);
                scrollView();
                break;
            case 2:
                scroll.viewportWidth = std::max(1, scroll.viewportWidth + pick(-60, 60));
                scroll.viewportHeight = std::max(1, scroll.viewportHeight + pick(-60, 60));
                scrollView();
                break;
            case 3: {
                // A few cells change; the box goes anywhere, the last cells and
                // off the map included.
                for (int k = pick(0, 4); k > 0; --k) {
                    const Cell cell{pick(0, gDocument.width - 1), pick(0, gDocument.height - 1)};
                    gDocument.tiles.at(cell.x, cell.y) = pick(0, 5);
                    drawMapCell(cell.x, cell.y);
                }
                const Cell hovers[] = {{pick(0, gDocument.width - 1), pick(0, gDocument.height - 1)},
                                       {gDocument.width - 1, gDocument.height - 1},
                                       kNoHoverCell};
                gEditor.hoverCell = hovers[pick(0, 2)];
                boxShown = pick(0, 2) != 0;
                box = Rect{gEditor.hoverCell.x, gEditor.hoverCell.y, 1, 1};
                if (boxShown && pick(0, 1) == 1) {
                    // A stamp's outline: several cells, reaching past the map.
                    box = Rect{gEditor.hoverCell.x, gEditor.hoverCell.y, pick(1, 9), pick(1, 7)};
                    ASSERT_TRUE(refreshView(mapViewInput(box)));
                } else {
                    ASSERT_TRUE(boxShown ? refreshView(mapViewInput(hoverBox())) : refreshView(mapViewInput()));
                }
                break;
            }
            case 4:
                // The zoom command: the canvas takes its new size, the scroll
                // area keeps its position where it can, then the view is redrawn.
                gEditor.zoom = pick(1, 3);
                scrollView();
                invalidateView();
                boxShown = false;
                ASSERT_TRUE(refreshView(mapViewInput()));
                break;
            default:
                gEditor.gridVisible ^= 1;
                invalidateView();
                boxShown = false;
                ASSERT_TRUE(refreshView(mapViewInput()));
                break;
            }
            expectVisiblePartOfFullView();
        }
    }
}

// A scroll by one wheel notch makes only the cells that come into view; the
// others keep their pixels where the ring holds them. What changes out of
// view is made when it comes into view.
TEST_F(VisiblePartTest, ScrollMakesOnlyTheCellsThatComeIntoView)
{
    openMap(200, 100);
    setView(3, true);
    scroll = ScrollModel{700, 400, 0, 0};
    scrollView();
    ASSERT_TRUE(refreshView(mapViewInput()));
    // The visible cells and one more on every side inside the map.
    EXPECT_EQ(presentedArea(kMapCanvas), (Rect{0, 0, (700 / 24 + 2) * 24, (400 / 24 + 2) * 24}));

    scroll.scrollY = 72;
    scrollView();
    EXPECT_EQ(presentedArea(kMapCanvas), (Rect{0, 48, (700 / 24 + 2) * 24, (400 / 24 + 3) * 24}));
    EXPECT_EQ(lastPresentedRect(kMapCanvas), (Rect{0, 432, (700 / 24 + 2) * 24, 72}));
    expectVisiblePartOfFullView();

    // Scrolling within the cells made already shows what is there.
    const int presents = presentCount(kMapCanvas);
    scroll.scrollY = 80;
    scrollView();
    EXPECT_EQ(presentCount(kMapCanvas), presents);
    expectVisiblePartOfFullView();

    // A cell that changes out of view, with the cursor box on it, changes
    // nothing on the canvas; both show once they are scrolled into view.
    gDocument.tiles.at(150, 80) = 4;
    drawMapCell(150, 80);
    gEditor.hoverCell = Cell{150, 80};
    ASSERT_TRUE(refreshView(mapViewInput(hoverBox())));
    EXPECT_EQ(lastPresentedRect(kMapCanvas), Rect{});
    boxShown = true;
    box = Rect{gEditor.hoverCell.x, gEditor.hoverCell.y, 1, 1};
    scroll.scrollX = 150 * 24 - 300;
    scroll.scrollY = 80 * 24 - 200;
    scrollView();
    expectVisiblePartOfFullView();
}

TEST_F(MapViewTest, NoMapImageDrawsNothing)
{
    gEditor.hoverCell = Cell{0, 0};
    refreshView(mapViewInput());
    refreshView(mapViewInput(hoverBox()));
    EXPECT_EQ(presentCount(kMapCanvas), 0);
    EXPECT_TRUE(isEmpty(gViewRing.image));
}

}  // namespace
