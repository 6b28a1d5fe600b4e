/*
 * Checks that drawPalette rebuilds gPaletteImage as the sheet enlarged three times and paints that
 * enlargement, with the selection box of the current tile, onto the palette surface, and that the
 * mirrored canvas ends up showing the same pixels. SetUp resets the editor state and installs the
 * canvas mirror, so every present reaches it; TearDown uninstalls the mirror and then releases the
 * surface, image and tileset. Every expected image is built by the pixel_expectations helpers, not
 * by the code under test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "tests/render/pixel_expectations.h"

namespace {

class PaletteViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetEditorState();
        startCanvasMirror();
    }
    void TearDown() override
    {
        stopCanvasMirror();
        releasePaletteSurface();
        releaseImage(gPaletteImage);
        releaseTileset();
    }
    // The canvas as the document view makes it: 3 x the sheet, white.
    void openPalette(const Image& sheet)
    {
        setTileset(sheet);
        createPaletteSurface(kPaletteCanvas, sheet.width * 3, sheet.height * 3);
    }
};

// Nearest-neighbour enlargement in the sheet's own format: output pixel (x, y) copies every byte
// of sheet pixel (x / 3, y / 3), so output (7, 4) takes sheet (2, 1); the stride is recomputed as
// packed rows.
Image enlargedThreeTimes(const Image& sheet)
{
    Image expected = sheet;
    expected.width = sheet.width * 3;
    expected.height = sheet.height * 3;
    const int bpp = sheet.format == PixelFormat::Rgba32 ? 4 : 3;
    expected.stride = static_cast<std::size_t>(expected.width) * bpp;
    expected.pixels.assign(expected.stride * expected.height, 0);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            for (int c = 0; c < bpp; ++c) {
                expected.pixels[y * expected.stride + x * bpp + c] =
                    sheet.pixels[(y / 3) * sheet.stride + (x / 3) * bpp + c];
            }
        }
    }
    return expected;
}

TEST_F(PaletteViewTest, SheetEnlargedWithTheBoxOnTheCurrentTile)
{
    struct Case {
        const char* name;
        int sheetWidth;
        int sheetHeight;
        std::int32_t tile;
    };
    // An 8 x 40 sheet holds tiles 0 to 4; 5, INT32_MAX and the negatives put the box off the
    // sheet, and 8 x 20 ends in a tile only four rows tall.
    const Case cases[] = {
        {"first tile", 8, 40, 0},
        {"middle tile", 8, 40, 2},
        {"last tile", 8, 40, 4},
        {"past the end", 8, 40, 5},
        {"far past the end", 8, 40, INT32_MAX},
        {"negative", 8, 40, -1},
        {"most negative", 8, 40, INT32_MIN},
        {"partial last tile", 8, 20, 2},
        {"narrow sheet", 5, 16, 1},
        {"wide sheet", 16, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image sheet = makeSheet(c.sheetWidth, c.sheetHeight, false);
        openPalette(sheet);
        gEditor.currentTile = c.tile;
        drawPalette(gEditor.currentTile);
        // The palette image is the same plain enlargement whatever the tile; only the surface
        // carries the box.
        EXPECT_TRUE(samePixels(gPaletteImage, enlargedThreeTimes(sheet)));
        const Image expected = expectedPalette(whiteImage(sheet.width * 3, sheet.height * 3), sheet, c.tile);
        EXPECT_TRUE(samePixels(gPaletteSurface, expected));
        // The mirror copies only the rectangles reported as changed, so matching the surface means
        // every changed pixel was presented.
        EXPECT_TRUE(samePixels(mirroredCanvas(kPaletteCanvas), expected));
    }
}

TEST_F(PaletteViewTest, OpaqueSheetShowsOnlyTheNewBox)
{
    const Image sheet = makeSheet(8, 40, false);
    openPalette(sheet);
    gEditor.currentTile = 1;
    drawPalette(gEditor.currentTile);
    gEditor.currentTile = 3;
    drawPalette(gEditor.currentTile);
    EXPECT_TRUE(samePixels(gPaletteSurface, expectedPalette(whiteImage(24, 120), sheet, 3)));
    // The box stays within its tile: the rows around it show the sheet.
    EXPECT_EQ(pixelValue(gPaletteSurface, 0, 71), pixelValue(sheet, 0, 23));
    EXPECT_EQ(pixelValue(gPaletteSurface, 0, 72), 0x000000FFu);
    EXPECT_EQ(pixelValue(gPaletteSurface, 0, 96), pixelValue(sheet, 0, 32));
}

TEST_F(PaletteViewTest, TransparentSheetBlendsOverEarlierContent)
{
    const Image sheet = makeSheet(8, 24, true);
    openPalette(sheet);
    gEditor.currentTile = 0;
    drawPalette(gEditor.currentTile);
    const Image first = expectedPalette(whiteImage(24, 72), sheet, 0);
    EXPECT_TRUE(samePixels(gPaletteSurface, first));
    gEditor.currentTile = 2;
    drawPalette(gEditor.currentTile);
    // Built on `first`: translucent sheet pixels blend over what the earlier draw left, the tile-0
    // box included.
    EXPECT_TRUE(samePixels(gPaletteSurface, expectedPalette(first, sheet, 2)));
    EXPECT_TRUE(samePixels(gPaletteImage, enlargedThreeTimes(sheet)));
}

TEST_F(PaletteViewTest, WithoutCanvasOnlyThePaletteImageIsRebuilt)
{
    const Image sheet = makeSheet(8, 16, false);
    setTileset(sheet);
    // No palette surface was created, so only the image is rebuilt and nothing is presented.
    drawPalette(gEditor.currentTile);
    EXPECT_TRUE(samePixels(gPaletteImage, enlargedThreeTimes(sheet)));
    EXPECT_TRUE(isEmpty(gPaletteSurface));
    EXPECT_EQ(presentCount(kPaletteCanvas), 0);
}

}  // namespace
