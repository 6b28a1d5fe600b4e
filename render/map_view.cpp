#include "render/map_view.h"

#include <algorithm>
#include <cstdint>

#include "render/box_outline.h"
#include "render/tileset.h"
#include "render/view_pixels.h"

namespace {

CellRing gRing;

// Cells made beyond those in view on every side.
constexpr int kMarginCells = 1;

// What the ring holds and how it was made, so that a refresh can redo only
// what changed since the last one.
struct ViewRecord {
    bool valid = false;  // false: the next refresh makes the window anew
    const Image* mapImage = nullptr;
    int zoom = 0;
    bool grid = false;
    int cellsWide = 0;  // cells of the map image, a partial last one included
    int cellsHigh = 0;
    int viewWidth = 0;  // the whole view, in view pixels
    int viewHeight = 0;
    Rect windowView;    // the window's view pixels
    Rect windowPixels;  // the window's map image pixels
    Rect visible;       // the visible part the window was chosen for
    bool boxShown = false;
    Rect box;  // the cells the cursor box goes around, while shown
};

ViewRecord gView;
std::optional<CanvasId> gViewCanvas;

// Cells from (left, top) to (right, bottom), edges left out; empty unless
// left < right and top < bottom.
Rect cellsBetween(int left, int top, int right, int bottom)
{
    return Rect{left, top, right - left, bottom - top};
}

// The view pixels of `cells`, cut at the view's end.
Rect viewPixelsOf(Rect cells)
{
    if (isEmpty(cells)) {
        return Rect{};
    }
    const std::int64_t edge = cellEdge(gView.zoom);
    return rectBetween(cells.x * edge, cells.y * edge, std::min<std::int64_t>(rightOf(cells) * edge, gView.viewWidth),
                       std::min<std::int64_t>(bottomOf(cells) * edge, gView.viewHeight));
}

void setWindow(Rect cells, Rect visible)
{
    placeWindow(gRing, cells);
    gView.windowView = viewPixelsOf(cells);
    const Rect view = gView.windowView;
    gView.windowPixels = Rect{view.x / gView.zoom, view.y / gView.zoom, view.width / gView.zoom,
                              view.height / gView.zoom};
    gView.visible = visible;
}

// Makes the view of the map image pixels `pixels` where they lie in the
// window, and adds what it made to `changed`. The window and the wrap of the
// ring lie on whole map image pixels.
void makePixels(Rect pixels, Rect& changed)
{
    const Rect made = intersection(pixels, gView.windowPixels);
    if (isEmpty(made)) {
        return;
    }
    const int zoom = gView.zoom;
    forEachRingPiece(made, gRing.image.width / zoom, gRing.image.height / zoom,
                     [zoom](Rect piece, int ringX, int ringY) {
        enlargePixels(*gView.mapImage, gRing.image, zoom, gView.grid, piece, ringX * zoom, ringY * zoom);
    });
    changed = boundingRect(changed, rectBetween(std::int64_t{made.x} * zoom, std::int64_t{made.y} * zoom,
                                                rightOf(made) * zoom, bottomOf(made) * zoom));
}

void makeCells(Rect cells, Rect& changed)
{
    makePixels(rectBetween(std::int64_t{cells.x} * kTileSize, std::int64_t{cells.y} * kTileSize,
                           rightOf(cells) * kTileSize, bottomOf(cells) * kTileSize),
               changed);
}

// Puts back the view under the cursor box drawn around `box`.
void eraseCursorBox(Rect box, Rect& changed)
{
    const PixelsUnderBox under = pixelsUnderCursorBox(box);
    for (int i = 0; i < under.count; ++i) {
        makePixels(under.pieces[static_cast<std::size_t>(i)], changed);
    }
}

// The cursor box around `box`, drawn where it lies in the window.
void drawCursorBox(Rect box, Rect& changed)
{
    const std::int64_t edge = cellEdge(gView.zoom);
    const std::int64_t left = box.x * edge;
    const std::int64_t top = box.y * edge;
    const std::int64_t width = box.width * edge;
    const std::int64_t height = box.height * edge;
    const Rect outline = cursorBoxPixels(box, gView.zoom);
    forEachRingPiece(intersection(outline, gView.windowView), gRing.image.width, gRing.image.height,
                     [&](Rect piece, int ringX, int ringY) {
        drawBoxOutlines(gRing.image, left - piece.x + ringX, top - piece.y + ringY, width, height,
                        Rect{ringX, ringY, piece.width, piece.height});
    });
    changed = boundingRect(changed, outline);
}

// The part of `visible` that lies on the view; empty when none does.
Rect onView(Rect visible)
{
    return intersection(visible, Rect{0, 0, gView.viewWidth, gView.viewHeight});
}

// The window for `visible`: the cells it touches and the margin around them,
// inside the map.
Rect windowFor(Rect visible)
{
    const Rect onTheView = onView(visible);
    if (isEmpty(onTheView)) {
        return Rect{};
    }
    const int edge = cellEdge(gView.zoom);
    const int left = std::max(onTheView.x / edge - kMarginCells, 0);
    const int top = std::max(onTheView.y / edge - kMarginCells, 0);
    const int right = static_cast<int>(std::min<std::int64_t>((rightOf(onTheView) + edge - 1) / edge + kMarginCells,
                                                              gView.cellsWide));
    const int bottom = static_cast<int>(std::min<std::int64_t>((bottomOf(onTheView) + edge - 1) / edge + kMarginCells,
                                                               gView.cellsHigh));
    return cellsBetween(left, top, right, bottom);
}

// Slots of room for the window of `length` visible pixels wherever they
// start; never more than the map's `cells`.
int ringSlots(int length, int cells)
{
    const std::int64_t edge = cellEdge(gView.zoom);
    return static_cast<int>(std::min<std::int64_t>((length + edge - 1) / edge + 1 + 2 * kMarginCells, cells));
}

bool fitsRing(Rect cells)
{
    return cells.width <= gRing.slotsWide && cells.height <= gRing.slotsHigh;
}

// Moves the window to the cells that `visible` needs: makes the cells that
// come into it (up to four bands), forgets the changes of those that leave.
// False when the new window does not fit the ring, which must be rebuilt.
bool followVisible(Rect visible, Rect& changed)
{
    if (visible == gView.visible) {
        return true;
    }
    const Rect next = windowFor(visible);
    const Rect previous = gRing.window;
    if (next == previous) {
        gView.visible = visible;
        return true;
    }
    if (!fitsRing(next)) {
        return false;
    }
    clearChangesOutside(gRing, next);
    setWindow(next, visible);
    const int nextRight = next.x + next.width;
    const int nextBottom = next.y + next.height;
    const int previousRight = previous.x + previous.width;
    const int previousBottom = previous.y + previous.height;
    const bool overlap = next.x < previousRight && previous.x < nextRight && next.y < previousBottom &&
                         previous.y < nextBottom;
    if (!overlap) {
        makeCells(next, changed);
        return true;
    }
    const int middleTop = std::max(next.y, previous.y);
    const int middleBottom = std::min(nextBottom, previousBottom);
    makeCells(cellsBetween(next.x, next.y, nextRight, middleTop), changed);
    makeCells(cellsBetween(next.x, middleBottom, nextRight, nextBottom), changed);
    makeCells(cellsBetween(next.x, middleTop, std::min(nextRight, previous.x), middleBottom), changed);
    makeCells(cellsBetween(std::max(next.x, previousRight), middleTop, nextRight, middleBottom), changed);
    return true;
}

bool viewUpToDate(const ViewInput& input, int viewWidth, int viewHeight)
{
    return gView.valid && gView.mapImage == input.mapImage && gView.zoom == input.zoom &&
           gView.grid == input.grid && gView.viewWidth == viewWidth && gView.viewHeight == viewHeight &&
           gRing.image.format == PixelFormat::Rgb24;
}

// Makes the window that `visible` needs anew from the map image, in a ring
// with room for it; the ring keeps its buffer when its size stays, and is
// left as it was when a new one cannot be had.
bool rebuildView(const Image* mapImage, int zoom, bool grid, int viewWidth, int viewHeight, Rect visible)
{
    gView.valid = false;
    gView.mapImage = mapImage;
    gView.zoom = zoom;
    gView.grid = grid;
    gView.viewWidth = viewWidth;
    gView.viewHeight = viewHeight;
    gView.cellsWide = (mapImage->width + kTileSize - 1) / kTileSize;
    gView.cellsHigh = (mapImage->height + kTileSize - 1) / kTileSize;
    const Rect window = windowFor(visible);
    if (isEmpty(window)) {
        // Nothing visible: nothing to make until the canvas shows some of the view.
        setWindow(Rect{}, visible);
        gRing.slotsWide = 0;
        gRing.slotsHigh = 0;
        gRing.changedCells.clear();
        gView.valid = true;
        return true;
    }
    const std::int64_t edge = cellEdge(zoom);
    const Rect onTheView = onView(visible);
    const int slotsWide = ringSlots(onTheView.width, gView.cellsWide);
    const int slotsHigh = ringSlots(onTheView.height, gView.cellsHigh);
    const int ringWidth = slotsWide == gView.cellsWide ? viewWidth : static_cast<int>(slotsWide * edge);
    const int ringHeight = slotsHigh == gView.cellsHigh ? viewHeight : static_cast<int>(slotsHigh * edge);
    Image& ring = gRing.image;
    if (ring.width != ringWidth || ring.height != ringHeight || ring.format != PixelFormat::Rgb24 || isEmpty(ring)) {
        Image fresh;
        if (!createImage(fresh, ringWidth, ringHeight, PixelFormat::Rgb24)) {
            return false;
        }
        ring = std::move(fresh);
    }
    gRing.slotsWide = slotsWide;
    gRing.slotsHigh = slotsHigh;
    setWindow(window, visible);
    gRing.changedCells.clear();
    Rect made;
    makeCells(window, made);
    if (!resetChangeFlags(gRing)) {
        return true;  // shown, but the next refresh makes it anew again
    }
    gView.valid = true;
    return true;
}

bool rebuildForVisible(Rect visible, Rect& changed)
{
    if (!rebuildView(gView.mapImage, gView.zoom, gView.grid, gView.viewWidth, gView.viewHeight, visible)) {
        return false;
    }
    changed = boundingRect(changed, gView.windowView);
    return true;
}

// Shows the window on the canvas, of which `changed` changed.
void showWindow(Rect changed)
{
    if (gViewCanvas) {
        presentCanvas(*gViewCanvas, gRing.image, gView.windowView, intersection(changed, gView.windowView));
    }
}

// The canvas scrolled or was resized: makes what came into view and shows it
// with the cursor box as it was. A view that a refresh must make anew anyway
// waits for it.
void followCanvas(CanvasId canvas)
{
    if (!gViewCanvas || canvas != *gViewCanvas || !gView.valid || gView.mapImage == nullptr ||
        isEmpty(*gView.mapImage)) {
        return;
    }
    const Rect visible = visibleViewPart();
    Rect changed;
    if (!followVisible(visible, changed) && !rebuildForVisible(visible, changed)) {
        return;
    }
    if (isEmpty(changed)) {
        return;
    }
    if (gView.boxShown) {
        drawCursorBox(gView.box, changed);
    }
    showWindow(changed);
}

}  // namespace

const CellRing& gViewRing = gRing;

void showViewOn(CanvasId canvas)
{
    gViewCanvas = canvas;
    listenToCanvasAreas(followCanvas);
}

Rect visibleViewPart()
{
    return gViewCanvas ? visibleCanvasArea(*gViewCanvas) : kWholeCanvas;
}

bool refreshView(const ViewInput& input)
{
    // A map without cells has nothing to show, which is no failure.
    if (input.mapImage == nullptr || isEmpty(*input.mapImage)) {
        return true;
    }
    int viewWidth = 0;
    int viewHeight = 0;
    if (input.mapImage->format != PixelFormat::Rgb24 || !viewSize(*input.mapImage, input.zoom, viewWidth, viewHeight)) {
        return false;
    }
    Rect changed;
    if (!viewUpToDate(input, viewWidth, viewHeight) || !followVisible(input.visible, changed)) {
        if (!rebuildView(input.mapImage, input.zoom, input.grid, viewWidth, viewHeight, input.visible)) {
            return false;
        }
        changed = boundingRect(changed, gView.windowView);
    } else {
        if (gView.boxShown) {
            eraseCursorBox(gView.box, changed);
        }
        for (const Cell& cell : gRing.changedCells) {
            makeCells(Rect{cell.x, cell.y, 1, 1}, changed);
        }
    }
    clearChanges(gRing);
    gView.boxShown = input.cursorBox.has_value();
    if (input.cursorBox) {
        gView.box = *input.cursorBox;
        drawCursorBox(gView.box, changed);
    }
    showWindow(changed);
    return true;
}

void markCellChanged(int x, int y)
{
    if (!gView.valid || !contains(gRing.window, x, y)) {
        return;
    }
    // Most of the window changed: one more changed cell has it made anew,
    // which costs less.
    const std::size_t windowCells =
        static_cast<std::size_t>(gRing.window.width) * static_cast<std::size_t>(gRing.window.height);
    if (gRing.changedCells.size() * 2 >= windowCells) {
        if (!isChanged(gRing, x, y)) {
            gView.valid = false;
        }
        return;
    }
    flagChanged(gRing, x, y);
}

void invalidateView()
{
    gView.valid = false;
}

void releaseView()
{
    releaseImage(gRing.image);
    gView.valid = false;
}

