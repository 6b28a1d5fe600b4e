/*
 * Prepares benchmark runs of the editor without a real UI. It loads the demo tile sheet, opens a
 * generated map in the global editor state and models the window's map scroll area. The presenter
 * installed by openBenchMap records the view area last presented and answers visibility queries
 * through mapAreaVisible, whose scroll offsets scrollMap moves. Pointer events are built at cell
 * centres and sent through the canvas handlers, and viewMatchesFullRebuild compares the
 * incremental view with one composed from scratch.
 */
#include "bench_setup.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "app/ui_ids.h"
#include "document/map_document.h"
#include "edit/canvas_input.h"
#include "edit/pen_square.h"
#include "edit/view_refresh.h"
#include "platform/display.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "tests/support/reference_view.h"

namespace {

// The map scroll area of the editor's window at its default size, inside its
// one-pixel border, and the thickness of its scroll bars.
constexpr int kMapAreaWidth = 751;
constexpr int kMapAreaHeight = 426;
constexpr int kScrollBarThickness = 14;

// Empty while no scratch folder exists; removeScratchFolder clears it again.
std::string gScratchFolder;
// Reset to empty when a map opens, so openBenchMap can tell that a presentation really happened.
Rect gPresentedArea;
// Scroll offsets in canvas pixels, clamped into range by every mapAreaVisible call.
int gScrollX = 0;
int gScrollY = 0;

// The part of the map canvas that the map area shows: a scroll bar takes room
// on the axis across it when the canvas is larger than the area along it, and
// a canvas smaller than the area is centred and shown whole.
Rect mapAreaVisible(CanvasId canvas)
{
    // Any other canvas, such as the palette, counts as wholly visible.
    if (canvas != kMapCanvas) {
        return kWholeCanvas;
    }
    const int canvasWidth = gDocument.width * kTileSize * gEditor.zoom;
    const int canvasHeight = gDocument.height * kTileSize * gEditor.zoom;
    bool across = canvasWidth > kMapAreaWidth;
    bool down = canvasHeight > kMapAreaHeight;
    // Each bar narrows the area and can make the other one necessary. For example, a 745 x 500
    // canvas needs the vertical bar (500 > 426), which leaves 737 columns, so 745 then also needs
    // the horizontal bar.
    across = across || (down && canvasWidth > kMapAreaWidth - kScrollBarThickness);
    down = down || (across && canvasHeight > kMapAreaHeight - kScrollBarThickness);
    const int width = kMapAreaWidth - (down ? kScrollBarThickness : 0);
    const int height = kMapAreaHeight - (across ? kScrollBarThickness : 0);
    // A canvas no larger than the area gets offset 0. Clamping here keeps the offsets valid after
    // a zoom change.
    gScrollX = std::clamp(gScrollX, 0, std::max(canvasWidth - width, 0));
    gScrollY = std::clamp(gScrollY, 0, std::max(canvasHeight - height, 0));
    // Continuing the example at offset 0, the result is Rect{0, 0, 737, 412}.
    return Rect{gScrollX, gScrollY, std::min(width, canvasWidth), std::min(height, canvasHeight)};
}

void notePresented(CanvasId canvas, const Image&, Rect area, Rect)
{
    if (canvas == kMapCanvas) {
        gPresentedArea = area;
    }
}

int demoTileCount()
{
    return gTileset.height / kTileSize;
}

}  // namespace

bool loadDemoTiles()
{
    Image sheet;
    if (!loadImageFile(TESSELLOR_DEMO_TILES, sheet)) {
        return false;
    }
    setTileset(std::move(sheet));
    // A sheet of fewer than three tiles is refused.
    return demoTileCount() > 2;
}

std::int32_t variedTile(int x, int y)
{
    // For example, with 10 tiles, cell (2, 1) holds (14 + 3) % 10 = 7.
    return (x * 7 + y * 3) % demoTileCount();
}

bool openBenchMap(int width, int height, MapContent content, int zoom, bool grid)
{
    resetEditorState();
    if (!createNewMap("bench", width, height)) {
        return false;
    }
    // A fixed seed makes every run lay the same tiles.
    std::mt19937 random(1);
    // The number of tiles above kScatteredTile + 1, kept at least 1 so the modulo never divides by
    // zero. With 10 tiles, 10 - 1 - 2 = 7 choices, which are tiles 3 to 9.
    const std::int32_t others = std::max(demoTileCount() - kScatteredTile - 2, 1);
    for (int y = 0; y < height && content != MapContent::Uniform; ++y) {
        for (int x = 0; x < width; ++x) {
            std::int32_t tile = 0;
            switch (content) {
            case MapContent::Varied: tile = variedTile(x, y); break;
            case MapContent::Random: tile = static_cast<std::int32_t>(random() % demoTileCount()); break;
            case MapContent::Scattered:
                tile = random() % 2 == 0
                           ? kScatteredTile
                           : kScatteredTile + 2 + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(others));
                break;
            case MapContent::Uniform: break;
            }
            gDocument.tiles.at(x, y) = tile;
        }
    }
    createMapPicture();
    createPaletteSurface(kPaletteCanvas, gTileset.width * kPaletteScale,
                         gTileset.height * kPaletteScale);
    gScrollX = 0;
    gScrollY = 0;
    gPresentedArea = Rect{};
    installCanvasPresenter(notePresented, mapAreaVisible);
    showViewOn(kMapCanvas);
    gEditor.activeTool = Tool::Pen;
    // The map picture and palette are drawn at zoom 1 without the grid, and showView then rebuilds
    // the view at the requested settings.
    gEditor.zoom = 1;
    gEditor.gridVisible = 0;
    discardPendingSquare();
    drawPalette(gEditor.currentTile);
    redrawMapPicture();
    showView(zoom, grid);
    // The middle of the map, where the edits happen, is in view.
    const Rect visible = mapAreaVisible(kMapCanvas);
    // The offsets are still 0 here, so this delta is the offset that centres the visible area on
    // the map's middle; scrollMap clamps it to the range.
    scrollMap(width * kTileSize * zoom / 2 - visible.width / 2, height * kTileSize * zoom / 2 - visible.height / 2);
    const Rect shown = gPresentedArea;
    // Success needs a built view image and a non-empty presented area.
    return !isEmpty(gViewRing.image) && shown.width > 0 && shown.height > 0;
}

void showView(int zoom, bool grid)
{
    gEditor.zoom = zoom;
    gEditor.gridVisible = grid ? 1 : 0;
    invalidateView();
    refreshView(mapViewInput());
}

bool scrollMap(int dx, int dy)
{
    const Rect before = mapAreaVisible(kMapCanvas);
    gScrollX += dx;
    gScrollY += dy;
    const Rect after = mapAreaVisible(kMapCanvas);
    canvasAreaChanged(kMapCanvas);
    // Returns false when clamping left both offsets as they were, for example when scrolling left
    // at offset 0.
    return after.x != before.x || after.y != before.y;
}

int sendMapEvent(CanvasEventKind kind, Cell cell)
{
    return sendMapEvent(kind, cell, false, false);
}

int sendMapEvent(CanvasEventKind kind, Cell cell, bool shift, bool control)
{
    const int edge = kTileSize * gEditor.zoom;
    // The cell's centre in canvas pixels. With an edge of 48, cell (2, 1) gives (120, 72).
    CanvasEvent event{kind, cell.x * edge + edge / 2, cell.y * edge + edge / 2};
    event.shift = shift;
    event.control = control;
    trackPointerInside(event);
    return onMapCanvasEvent(event);
}

Rect presentedViewArea()
{
    return gPresentedArea;
}

bool viewMatchesFullRebuild(bool withCursor)
{
    const Rect visible = mapAreaVisible(kMapCanvas);
    Image full;
    Image expected;
    Image shown;
    if (!composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, withCursor,
                         gEditor.hoverCell, full) ||
        !cutRect(full, visible.x, visible.y, visible.width, visible.height, expected) ||
        !cutCanvasPicture(gViewRing.image, gPresentedArea, visible, shown)) {
        return false;
    }
    for (int y = 0; y < visible.height; ++y) {
        // Compares 3 bytes per pixel across the visible width only, so any bytes past it in a row
        // are ignored.
        if (std::memcmp(pixelAt(expected, 0, y), pixelAt(shown, 0, y), static_cast<std::size_t>(visible.width) * 3) != 0) {
            return false;
        }
    }
    return true;
}

bool makeScratchFolder()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return false;
    }
    // create_directory returns false for a name that already exists, so a folder left over by an
    // earlier run moves the search on to the next suffix.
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
        // The error_code overload means a failed removal does not throw.
        std::filesystem::remove_all(gScratchFolder, error);
        gScratchFolder.clear();
    }
}
