/*
 * Sets up the editor around each canvas test and delivers events the way the event loop does.
 * SetUp resets the editor, closes the document and starts mirroring canvases so presented pixels
 * can be compared. openMap installs the sheet, creates a zero map, and builds the map picture,
 * palette surface and view at zoom 1 with the pen tool. TearDown stops the mirror, releases the
 * images and tileset, and resets the global document.
 */
#include "tests/edit/edit_fixture.h"

#include "app/ui_ids.h"
#include "edit/canvas_input.h"
#include "edit/palette_selection.h"
#include "edit/pen_square.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "tests/render/pixel_expectations.h"

void EditTest::SetUp()
{
    resetEditorState();
    closeDocument();
    setStatusText("");
    startCanvasMirror();
    showViewOn(kMapCanvas);
}

void EditTest::TearDown()
{
    stopCanvasMirror();
    releaseImage(gMapImage);
    releaseView();
    releasePaletteSurface();
    releaseTileset();
    gDocument = MapDocument{};
}

void EditTest::openMap(const std::string& name, int width, int height, const Image& tileSheet)
{
    sheet = tileSheet;
    setTileset(tileSheet);
    ASSERT_TRUE(createNewMap(name, width, height));
    // Drops any pending square so it does not carry over into the new map.
    discardPendingSquare();
    gEditor.activeTool = Tool::Pen;
    gEditor.zoom = 1;
    gEditor.gridVisible = 0;
    createMapPicture();
    // The palette is three times the sheet in each direction; an 8 x 64 sheet gives 24 x 192.
    createPaletteSurface(kPaletteCanvas, tileSheet.width * 3, tileSheet.height * 3);
    drawPalette(gEditor.currentTile);
    redrawMapPicture();
    gEditor.pointerInside = true;
}

void EditTest::setTiles(const std::vector<std::vector<std::int32_t>>& rows)
{
    // Rows may be shorter than the map; only the given cells change.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            gDocument.tiles.at(static_cast<int>(x), static_cast<int>(y)) = rows[y][x];
        }
    }
    redrawMapPicture();
}

void EditTest::mapEvent(CanvasEventKind kind, int x, int y)
{
    const CanvasEvent event{kind, x, y};
    // Pointer tracking runs first, so the handler already sees pointerInside as changed by an
    // enter or leave event.
    trackPointerInside(event);
    onMapCanvasEvent(event);
}

void EditTest::mapRelease(CanvasEventKind up, int x, int y)
{
    mapEvent(up, x, y);
    // A click always follows its release, LeftClick after LeftUp and RightClick otherwise.
    mapEvent(up == CanvasEventKind::LeftUp ? CanvasEventKind::LeftClick : CanvasEventKind::RightClick, x, y);
}

void EditTest::paletteEvent(CanvasEventKind kind, int x, int y)
{
    const CanvasEvent event{kind, x, y};
    trackPointerInside(event);
    onPaletteCanvasEvent(event);
}

int EditTest::centre(int cell) const
{
    // Cell 2 at zoom 3 gives 48 + 12 = 60.
    return cell * 8 * gEditor.zoom + 4 * gEditor.zoom;
}

std::vector<std::vector<std::int32_t>> gridRows(const TileGrid& grid)
{
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(grid.height));
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            rows[y].push_back(grid.at(x, y));
        }
    }
    return rows;
}
