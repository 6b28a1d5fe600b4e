#include "bench_setup.h"

#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

#include "app/ui_ids.h"
#include "document/map_document.h"
#include "edit/canvas_input.h"
#include "edit/pen_square.h"
#include "platform/image_file.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"

namespace {

std::string gScratchFolder;

int demoTileCount()
{
    return gTileset.height / kTileSize;
}

}  // namespace

bool loadDemoTiles()
{
    return loadImageFile(TESSELLOR_DEMO_TILES, gTileset) && demoTileCount() > 2;
}

std::int32_t variedTile(int x, int y)
{
    return (x * 7 + y * 3) % demoTileCount();
}

bool openBenchMap(int width, int height, MapContent content, int zoom, bool grid)
{
    resetEditorState();
    if (!createNewMap("bench", width, height)) {
        return false;
    }
    std::mt19937 random(1);
    for (int y = 0; y < height && content != MapContent::Uniform; ++y) {
        for (int x = 0; x < width; ++x) {
            gDocument.tiles.at(x, y) = content == MapContent::Varied ? variedTile(x, y)
                                                                          : static_cast<std::int32_t>(random() % demoTileCount());
        }
    }
    createMapImage();
    createPaletteSurface(kPaletteCanvas, gTileset.width * kPaletteScale,
                         gTileset.height * kPaletteScale);
    showViewOn(kMapCanvas);
    gEditor.activeTool = Tool::Pen;
    gEditor.zoom = 1;
    gEditor.gridVisible = 0;
    discardPendingSquare();
    drawPalette();
    redrawAllCells();
    showView(zoom, grid);
    return !isEmpty(gViewImage) && gViewImage.width == width * kTileSize * zoom;
}

void showView(int zoom, bool grid)
{
    gEditor.zoom = zoom;
    gEditor.gridVisible = grid ? 1 : 0;
    invalidateView();
    refreshView();
}

int sendMapEvent(CanvasEventKind kind, Cell cell)
{
    const int edge = kTileSize * gEditor.zoom;
    const CanvasEvent event{kind, cell.x * edge + edge / 2, cell.y * edge + edge / 2};
    trackPointerInside(event);
    return onMapCanvasEvent(event);
}

bool viewMatchesFullRebuild(bool withCursor)
{
    Image expected;
    return composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, withCursor,
                           gEditor.hoverCell, expected) &&
           expected.width == gViewImage.width && expected.height == gViewImage.height &&
           expected.pixels == gViewImage.pixels;
}

bool makeScratchFolder()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / ("tessellor-bench-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(folder, error)) {
            gScratchFolder = folder.string();
            return true;
        }
    }
    return false;
}

const std::string& scratchFolder()
{
    return gScratchFolder;
}

void removeScratchFolder()
{
    if (!gScratchFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(gScratchFolder, error);
        gScratchFolder.clear();
    }
}
