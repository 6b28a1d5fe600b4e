/*
 * Checks how gMapImage is drawn from the document's tile indices and the tile sheet. Each test
 * opens a map through the fixture, sets cells, and draws them with redrawMapPicture or drawCell.
 * It then compares the pixels with a reference built whole by expectedMapImage or cell by cell by
 * expectTileDrawn. The cases cover opaque and alpha sheets, indices off the sheet, partial tiles,
 * off-map cells, empty maps, large maps and loading the sheet file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "tests/document/scratch_folder.h"
#include "tests/render/map_picture_fixture.h"
#include "tests/render/pixel_expectations.h"

namespace {

class MapImageTest : public MapPictureTest {
protected:
    void openMap(int width, int height, const Image& sheet)
    {
        setTileset(sheet);
        ASSERT_TRUE(createNewMap("m", width, height));
        createMapPicture();
    }
};

bool allBlack(const Image& image)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The first pixel whose value is not 0x000000FF ends the scan with false; an image
            // with no pixels counts as all black.
            if (pixelValue(image, x, y) != 0x000000FF) {
                return false;
            }
        }
    }
    return true;
}

// Cycled over the cells: ordinary indices, ones past the sheet's end, negatives and the int32
// extremes, so out-of-range indices are drawn next to valid ones.
const std::int32_t kTileValues[] = {0, 1, 2, 3, 1000, -1, INT32_MAX, INT32_MIN, 4, 5, 7};

// A sheet with alpha whose even tiles are wholly opaque (copied) and odd
// tiles keep the sheet's mix of alphas (blended); the last tile is partial.
Image sheetWithOpaqueTiles(int width, int height)
{
    Image sheet = makeSheet(width, height, true);
    for (int y = 0; y < height; ++y) {
        // The loop condition keeps only the rows of even tiles (y / 8 even). For an 8x36 sheet,
        // rows 0–7, 16–23 and 32–35 get alpha 255, while tiles 1 and 3 keep the sheet's alphas.
        for (int x = 0; x < width && (y / 8) % 2 == 0; ++x) {
            pixelAt(sheet, x, y)[3] = 255;
        }
    }
    return sheet;
}

TEST_F(MapImageTest, EveryTileIndexDrawsItsSheetRowsOrNothing)
{
    struct Case {
        const char* name;
        int sheetWidth;
        int sheetHeight;
        bool alpha;
    };
    const Case cases[] = {
        {"partial last tile", 8, 20, false},
        {"narrower than a tile", 5, 40, false},
        {"wider than a tile", 16, 32, false},
        {"alpha, partial last tile", 8, 20, true},
        {"alpha, opaque even tiles, partial last tile", 8, 36, true},
        {"alpha, opaque even tiles, narrower than a tile", 6, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases whose name mentions "opaque" take the sheet with opaque even tiles; the rest take
        // a plain sheet, with or without alpha.
        const Image sheet = std::string(c.name).find("opaque") != std::string::npos
                                ? sheetWithOpaqueTiles(c.sheetWidth, c.sheetHeight)
                                : makeSheet(c.sheetWidth, c.sheetHeight, c.alpha);
        openMap(12, 8, sheet);
        ASSERT_EQ(gMapImage.width, 96);
        ASSERT_EQ(gMapImage.height, 64);
        ASSERT_EQ(gMapImage.format, PixelFormat::Rgb24);
        EXPECT_TRUE(allBlack(gMapImage));
        for (int i = 0; i < 96; ++i) {
            // Row-major over the 96 cells: cell i is (i % 12, i / 12) and takes entry i mod 11, so
            // each index lands in several columns and rows.
            gDocument.tiles.at(i % 12, i / 12) = kTileValues[i % std::size(kTileValues)];
        }
        redrawMapPicture();
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, sheet)));

        Image rendered;
        ASSERT_TRUE(renderMapImage(gDocument, sheet, rendered));
        EXPECT_TRUE(samePixels(rendered, gMapImage));
    }
}

// A map large enough to be drawn in bands on several threads, over a picture
// that already shows other tiles (as after a new sheet): every band, the
// seams between them included, holds what drawing each cell in turn gives.
TEST_F(MapImageTest, LargeMapIsDrawnWholeOverWhatItShowed)
{
    const Image sheets[] = {makeSheet(8, 36, false), sheetWithOpaqueTiles(8, 36)};
    for (const Image& sheet : sheets) {
        SCOPED_TRACE(hasAlpha(sheet) ? "alpha" : "no alpha");
        // The map is first drawn with a different sheet and other tiles, so the picture already
        // holds pixels that alpha tiles must blend over.
        openMap(97, 131, makeSheet(8, 40, false, 7));
        for (std::size_t i = 0; i < gDocument.tiles.cells.size(); ++i) {
            gDocument.tiles.cells[i] = static_cast<std::int32_t>(i * 7 % 6);
        }
        redrawMapPicture();
        // The expectation starts from the picture as drawn, and each cell is applied over it in
        // turn, so the threaded redraw must equal drawing every cell one by one.
        Image expected = gMapImage;
        for (std::size_t i = 0; i < gDocument.tiles.cells.size(); ++i) {
            gDocument.tiles.cells[i] = kTileValues[i * 5 % std::size(kTileValues)];
        }
        setTileset(sheet);
        redrawMapPicture();
        for (int y = 0; y < gDocument.height; ++y) {
            for (int x = 0; x < gDocument.width; ++x) {
                expectTileDrawn(expected, sheet, gDocument.tiles.at(x, y), x, y);
            }
        }
        EXPECT_TRUE(samePixels(gMapImage, expected));
    }
}

TEST_F(MapImageTest, PartialTileShowsTheSheetEndThenBlack)
{
    const Image sheet = makeSheet(8, 20, false);
    openMap(12, 8, sheet);
    // Tile 2 starts at sheet row 16, but an 8x20 sheet has only rows 16–19. So cell (4, 3), at
    // pixels 32–39 across and 24–31 down, shows four sheet rows and then four black rows.
    gDocument.tiles.at(4, 3) = 2;
    drawCell(gDocument.tiles, 4, 3);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t expected = j < 4 ? pixelValue(sheet, i, 16 + j) : 0x000000FF;
            EXPECT_EQ(pixelValue(gMapImage, 32 + i, 24 + j), expected) << i << ", " << j;
        }
    }
}

TEST_F(MapImageTest, AlphaTilesBlendOverWhatTheCellShowed)
{
    const Image sheet = makeSheet(8, 20, true);
    openMap(12, 8, sheet);
    redrawMapPicture();
    Image expected = expectedMapImage(gDocument.tiles, sheet);
    const Image before = gMapImage;

    struct Paint {
        int x;
        int y;
        std::int32_t tile;
    };
    // Applied in order to one expected image, so (1, 1) gets tile 2 blended over the tile 1 just
    // drawn there; 1000 and -1 are indices off the sheet.
    const Paint paints[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 1000}, {4, 1, -1}, {1, 1, 2}};
    for (const Paint& p : paints) {
        gDocument.tiles.at(p.x, p.y) = p.tile;
        drawCell(gDocument.tiles, p.x, p.y);
        expectTileDrawn(expected, sheet, p.tile, p.x, p.y);
    }
    EXPECT_TRUE(samePixels(gMapImage, expected));
    // A tile wholly off the sheet is transparent: the cell keeps its pixels.
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(pixelValue(gMapImage, 24 + i, 8 + j), pixelValue(before, 24 + i, 8 + j));
        }
    }
}

TEST_F(MapImageTest, CellsOffTheMapAreIgnored)
{
    openMap(12, 8, makeSheet(8, 16, false));
    redrawMapPicture();
    const Image before = gMapImage;
    // Cells left of, right of, above and below the 12x8 map, plus the int extremes; drawCell must
    // refuse each one and leave every pixel unchanged.
    const Cell offMap[] = {{-2, -2}, {12, 0}, {0, -1}, {0, 8}, {INT_MIN, INT_MAX}};
    for (const Cell& cell : offMap) {
        EXPECT_FALSE(drawCell(gDocument.tiles, cell.x, cell.y));
    }
    EXPECT_TRUE(samePixels(gMapImage, before));
}

TEST_F(MapImageTest, MapWithoutCellsHasNoImageAndShowsNothing)
{
    // A 0x0 map gives an empty image. Drawing a cell or redrawing must not create one or present
    // anything, and renderMapImage fails.
    openMap(0, 0, makeSheet(8, 16, false));
    EXPECT_TRUE(isEmpty(gMapImage));
    drawCell(gDocument.tiles, 0, 0);
    redrawMapPicture();
    EXPECT_TRUE(isEmpty(gMapImage));
    EXPECT_EQ(presentCount(kMapCanvas), 0);

    Image picture;
    EXPECT_FALSE(renderMapImage(gDocument, gTileset, picture));
}

TEST_F(MapImageTest, NewImageReplacesTheOldOneAllBlack)
{
    openMap(12, 8, makeSheet(8, 16, false));
    redrawMapPicture();
    ASSERT_FALSE(allBlack(gMapImage));
    ASSERT_TRUE(createNewMap("n", 20, 9));
    createMapPicture();
    EXPECT_EQ(gMapImage.width, 160);
    EXPECT_EQ(gMapImage.height, 72);
    EXPECT_TRUE(allBlack(gMapImage));
}

using TilesetFileTest = ScratchFolderTest;

TEST_F(TilesetFileTest, LoadsBySheetContentWhateverTheName)
{
    // With no tiles/tiles.bmp written yet, the load fails.
    EXPECT_FALSE(loadTileset());

    const Image sheet = makeSheet(8, 24, false);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(sheet, png));
    std::filesystem::create_directory("tiles");
    // PNG bytes under a .bmp name: the sheet is recognised by its content, not by its extension.
    writeFileBytes("tiles/tiles.bmp", std::string(png.begin(), png.end()));
    ASSERT_TRUE(loadTileset());
    EXPECT_TRUE(samePixels(gTileset, sheet));

    // A failed load leaves the sheet loaded before it in gTileset unchanged.
    writeFileBytes("tiles/tiles.bmp", "not an image");
    EXPECT_FALSE(loadTileset());
    EXPECT_TRUE(samePixels(gTileset, sheet));
    releaseTileset();
}

}  // namespace
