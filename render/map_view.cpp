#include "render/map_view.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "render/box_outline.h"
#include "render/map_image.h"
#include "render/tileset.h"

Image gViewImage;

namespace {

constexpr int kRgbBytes = 3;
// Cells made beyond those in view on every side.
constexpr int kMarginCells = 1;

// Cells [left, right) x [top, bottom); empty unless left < right and top < bottom.
struct CellRange {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

bool isEmptyRange(const CellRange& cells)
{
    return cells.left >= cells.right || cells.top >= cells.bottom;
}

bool sameRange(const CellRange& a, const CellRange& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool sameRect(PixelRect a, PixelRect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool containsCell(const CellRange& cells, std::int64_t x, std::int64_t y)
{
    return x >= cells.left && x < cells.right && y >= cells.top && y < cells.bottom;
}

// What gViewImage currently holds, so that a refresh can redo only what
// changed since the last one.
struct ViewRecord {
    bool valid = false;  // false: the next refresh rebuilds the visible part
    int zoom = 0;
    bool grid = false;
    int slotsWide = 0;  // cells of mapImage, a partial last one included
    int slotsHigh = 0;
    int viewWidth = 0;  // the whole view, in pixels
    int viewHeight = 0;
    int ringSlotsWide = 0;  // cells that gViewImage has room for
    int ringSlotsHigh = 0;
    int ringPixelsWide = 0;  // map image pixels that gViewImage has room for
    int ringPixelsHigh = 0;
    CellRange window;                   // the cells that gViewImage holds
    PixelRect windowArea;               // their view pixels
    PixelRect windowPixels;             // their map image pixels
    Cell windowSlot;                    // the cell slot that holds the window's top-left cell
    PixelRect visible;                  // the visible part they were chosen for
    std::vector<std::uint8_t> changed;  // per cell slot of gViewImage, row after row
    std::vector<Cell> changedCells;     // the map cells flagged in `changed`
    bool boxShown = false;
    CellBox box;
};

ViewRecord gView;
std::optional<CanvasId> gViewCanvas;
PixelRect gShownArea;

// An inclusive pixel rectangle in 64 bits; empty while left > right.
struct Span {
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
};

void addToSpan(Span& span, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom)
{
    span.left = std::min(span.left, left);
    span.top = std::min(span.top, top);
    span.right = std::max(span.right, right);
    span.bottom = std::max(span.bottom, bottom);
}

void addRectToSpan(Span& span, PixelRect rect)
{
    if (rect.width > 0 && rect.height > 0) {
        addToSpan(span, rect.x, rect.y, std::int64_t{rect.x} + rect.width - 1,
                  std::int64_t{rect.y} + rect.height - 1);
    }
}

PixelRect clipSpan(const Span& span, PixelRect bounds)
{
    const std::int64_t left = std::max<std::int64_t>(span.left, bounds.x);
    const std::int64_t top = std::max<std::int64_t>(span.top, bounds.y);
    const std::int64_t right = std::min<std::int64_t>(span.right, std::int64_t{bounds.x} + bounds.width - 1);
    const std::int64_t bottom = std::min<std::int64_t>(span.bottom, std::int64_t{bounds.y} + bounds.height - 1);
    if (left > right || top > bottom) {
        return PixelRect{};
    }
    return PixelRect{static_cast<int>(left), static_cast<int>(top),
                     static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1)};
}

int cellEdge(int zoom)
{
    return kTileSize * zoom;
}

// The view's size for a map image at `zoom`; false when it is no image size.
bool viewSize(const Image& mapImage, int zoom, int& width, int& height)
{
    const std::int64_t w = std::int64_t{mapImage.width} * zoom;
    const std::int64_t h = std::int64_t{mapImage.height} * zoom;
    if (zoom < 1 || w <= 0 || h <= 0 || w > std::numeric_limits<int>::max() ||
        h > std::numeric_limits<int>::max()) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void drawGridLines(Image& view, int zoom, int cellsWide, int cellsHigh)
{
    const std::int64_t edge = cellEdge(zoom);
    for (std::int64_t k = 1; k < cellsHigh; ++k) {
        drawClippedLine(view, 0, k * edge, view.width - 1, k * edge, kGridGrey);
    }
    for (std::int64_t k = 1; k < cellsWide; ++k) {
        drawClippedLine(view, k * edge, 0, k * edge, view.height - 1, kGridGrey);
    }
}

void fillGrey(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += kRgbBytes) {
        pixels[0] = kGridGrey.r;
        pixels[1] = kGridGrey.g;
        pixels[2] = kGridGrey.b;
    }
}

// Each of `count` pixels of `source` becomes `zoom` pixels of `target`. Every
// target pixel but the last is stored as four bytes, the fourth of which the
// next pixel overwrites: one store instead of three.
template <int kZoom>
void expandRowBy(const std::uint8_t* source, std::uint8_t* target, int count, int zoom)
{
    if (count <= 0) {
        return;
    }
    const int copies = kZoom > 0 ? kZoom : zoom;
    for (int i = 0; i < count; ++i, source += kRgbBytes) {
        const std::uint8_t bytes[4] = {source[0], source[1], source[2], 0};
        const int wide = i + 1 < count ? copies : copies - 1;
        for (int k = 0; k < wide; ++k, target += kRgbBytes) {
            std::memcpy(target, bytes, 4);
        }
    }
    std::memcpy(target, source - kRgbBytes, kRgbBytes);
}

// The editor's zooms get a loop with a fixed copy count, which the compiler
// unrolls; a step of the pen at x3 is mostly this loop.
void expandRow(const std::uint8_t* source, std::uint8_t* target, int count, int zoom)
{
    switch (zoom) {
    case 1:
        std::memcpy(target, source, static_cast<std::size_t>(count) * kRgbBytes);
        break;
    case 2:
        expandRowBy<2>(source, target, count, zoom);
        break;
    case 3:
        expandRowBy<3>(source, target, count, zoom);
        break;
    default:
        expandRowBy<0>(source, target, count, zoom);
        break;
    }
}

// Enlarges the map image's pixels [x0, x1) x [y0, y1) into `view` with their
// top-left at (targetX, targetY), and puts back the grid lines that cross
// them. Each source row is expanded once, gets its vertical grid pixels, and
// is then copied into the other rows of its block; a row on a horizontal grid
// line is grey from end to end.
void enlargeBlock(const Image& mapImage, Image& view, int zoom, bool grid, int x0, int y0, int x1,
                  int y1, int targetX, int targetY)
{
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const int cellsWide = mapImage.width / kTileSize;
    const int cellsHigh = mapImage.height / kTileSize;
    const int count = x1 - x0;
    const std::size_t rowBytes = static_cast<std::size_t>(count) * zoom * kRgbBytes;
    const int firstLine = std::max(1, (x0 + kTileSize - 1) / kTileSize);
    const std::size_t blockBytes = view.stride * static_cast<std::size_t>(zoom);
    const std::uint8_t* source = pixelAt(mapImage, x0, y0);
    std::uint8_t* first = pixelAt(view, targetX, targetY);
    for (int sy = y0; sy < y1; ++sy, source += mapImage.stride, first += blockBytes) {
        expandRow(source, first, count, zoom);
        if (grid) {
            for (int c = firstLine; c < cellsWide && c * kTileSize < x1; ++c) {
                fillGrey(first + static_cast<std::size_t>(c * kTileSize - x0) * zoom * kRgbBytes, 1);
            }
        }
        for (int r = 1; r < zoom; ++r) {
            std::memcpy(first + static_cast<std::size_t>(r) * view.stride, first, rowBytes);
        }
        const int mapRow = sy / kTileSize;
        if (grid && sy % kTileSize == 0 && mapRow >= 1 && mapRow < cellsHigh) {
            fillGrey(first, static_cast<std::size_t>(count) * zoom);
        }
    }
}

// The view pixels of `cells`, cut at the view's end.
PixelRect areaOfCells(const CellRange& cells)
{
    if (isEmptyRange(cells)) {
        return PixelRect{};
    }
    const std::int64_t edge = cellEdge(gView.zoom);
    const std::int64_t left = cells.left * edge;
    const std::int64_t top = cells.top * edge;
    const std::int64_t right = std::min<std::int64_t>(cells.right * edge, gView.viewWidth);
    const std::int64_t bottom = std::min<std::int64_t>(cells.bottom * edge, gView.viewHeight);
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

void setWindow(const CellRange& cells, PixelRect visible)
{
    gView.window = cells;
    gView.windowArea = areaOfCells(cells);
    const PixelRect area = gView.windowArea;
    gView.windowPixels = PixelRect{area.x / gView.zoom, area.y / gView.zoom, area.width / gView.zoom,
                                   area.height / gView.zoom};
    if (!isEmptyRange(cells)) {
        gView.windowSlot = Cell{cells.left % gView.ringSlotsWide, cells.top % gView.ringSlotsHigh};
    }
    gView.visible = visible;
}

// Calls visit(piece, ringX, ringY) for every part of `rect` that lies in one
// piece of gViewImage, around whose edges the view wraps: the piece's
// top-left is at (ringX, ringY) of gViewImage. Rectangles and ring are in
// the same unit, view pixels or map image pixels.
template <typename Visit>
void forEachRingPiece(PixelRect rect, int ringWidth, int ringHeight, Visit visit)
{
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    for (int y = rect.y; y < bottom;) {
        const int ringY = y < ringHeight ? y : y % ringHeight;
        const int rows = std::min(ringHeight - ringY, bottom - y);
        for (int x = rect.x; x < right;) {
            const int ringX = x < ringWidth ? x : x % ringWidth;
            const int columns = std::min(ringWidth - ringX, right - x);
            visit(PixelRect{x, y, columns, rows}, ringX, ringY);
            x += columns;
        }
        y += rows;
    }
}

// Makes the view of the map image's pixels [x0, x1) x [y0, y1) where it lies
// in the window, and adds what it made to `span`. The window and the wrap of
// gViewImage lie on whole map image pixels.
void composePixels(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Span& span)
{
    const PixelRect window = gView.windowPixels;
    const std::int64_t left = std::max<std::int64_t>(x0, window.x);
    const std::int64_t top = std::max<std::int64_t>(y0, window.y);
    const std::int64_t right = std::min<std::int64_t>(x1, std::int64_t{window.x} + window.width);
    const std::int64_t bottom = std::min<std::int64_t>(y1, std::int64_t{window.y} + window.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const PixelRect rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                         static_cast<int>(bottom - top)};
    const int zoom = gView.zoom;
    forEachRingPiece(rect, gView.ringPixelsWide, gView.ringPixelsHigh, [zoom](PixelRect piece, int ringX, int ringY) {
        enlargeBlock(gMapImage, gViewImage, zoom, gView.grid, piece.x, piece.y, piece.x + piece.width,
                     piece.y + piece.height, ringX * zoom, ringY * zoom);
    });
    addToSpan(span, left * zoom, top * zoom, right * zoom - 1, bottom * zoom - 1);
}

void composeCells(const CellRange& cells, Span& span)
{
    composePixels(std::int64_t{cells.left} * kTileSize, std::int64_t{cells.top} * kTileSize,
                  std::int64_t{cells.right} * kTileSize, std::int64_t{cells.bottom} * kTileSize, span);
}

// Puts back the view under the cursor box drawn around `box`. Its outlines
// cover the box's cells and reach one view pixel into the next column and
// row, which lie in the first pixel column and row of the map image past the
// box. A box of a cell or two is made again whole; around a larger block the
// outlines lie along its sides, three view pixels deep, and a strip of three
// map image pixels along each side covers them at every zoom.
void eraseBox(const CellBox& box, Span& span)
{
    const std::int64_t left = std::int64_t{box.corner.x} * kTileSize;
    const std::int64_t top = std::int64_t{box.corner.y} * kTileSize;
    const std::int64_t right = left + std::int64_t{box.width} * kTileSize + 1;
    const std::int64_t bottom = top + std::int64_t{box.height} * kTileSize + 1;
    if (box.width <= 2 && box.height <= 2) {
        composePixels(left, top, right, bottom, span);
        return;
    }
    constexpr std::int64_t kDepth = 3;
    composePixels(left, top, right, std::min(top + kDepth, bottom), span);
    composePixels(left, std::max(bottom - kDepth, top), right, bottom, span);
    composePixels(left, top, std::min(left + kDepth, right), bottom, span);
    composePixels(std::max(right - kDepth, left), top, right, bottom, span);
}

// The cursor box around `box`, drawn where it lies in the window.
void drawCursorBox(const CellBox& box, Span& span)
{
    const std::int64_t edge = cellEdge(gView.zoom);
    const std::int64_t left = box.corner.x * edge;
    const std::int64_t top = box.corner.y * edge;
    const std::int64_t width = box.width * edge;
    const std::int64_t height = box.height * edge;
    Span outline;
    addToSpan(outline, left, top, left + width, top + height);
    forEachRingPiece(clipSpan(outline, gView.windowArea), gViewImage.width, gViewImage.height,
                     [&](PixelRect piece, int ringX, int ringY) {
        drawBoxOutlines(gViewImage, left - piece.x + ringX, top - piece.y + ringY, width, height,
                        PixelRect{ringX, ringY, piece.width, piece.height});
    });
    addToSpan(span, left, top, left + width, top + height);
}

// The slot of gViewImage that holds cell `at` of a window starting at `first`
// in slot `firstSlot`, of `slots`: the window is never wider than the slots.
int slotOf(int at, int first, int firstSlot, int slots)
{
    const int slot = at - first + firstSlot;
    return slot < slots ? slot : slot - slots;
}

// The flag in gView.changed of a cell in the window: that of the cell slot
// of gViewImage that holds it.
std::uint8_t& changedFlag(int x, int y)
{
    const int slotX = slotOf(x, gView.window.left, gView.windowSlot.x, gView.ringSlotsWide);
    const int slotY = slotOf(y, gView.window.top, gView.windowSlot.y, gView.ringSlotsHigh);
    return gView.changed[static_cast<std::size_t>(slotY) * gView.ringSlotsWide + slotX];
}

// Clears only the flags that are set, so that a refresh after a one-cell edit
// costs the same on every map size.
void forgetChanges()
{
    for (const Cell& cell : gView.changedCells) {
        changedFlag(cell.x, cell.y) = 0;
    }
    gView.changedCells.clear();
}

// Forgets the changed cells that lie outside `cells`: they are made afresh
// when they come into view.
void forgetChangesOutside(const CellRange& cells)
{
    auto outside = [&cells](const Cell& cell) {
        if (containsCell(cells, cell.x, cell.y)) {
            return false;
        }
        changedFlag(cell.x, cell.y) = 0;
        return true;
    };
    std::erase_if(gView.changedCells, outside);
}

// The part of `visible` that lies on the view; empty when none does.
PixelRect onView(PixelRect visible)
{
    const std::int64_t left = std::max<std::int64_t>(visible.x, 0);
    const std::int64_t top = std::max<std::int64_t>(visible.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{visible.x} + visible.width, gView.viewWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{visible.y} + visible.height, gView.viewHeight);
    if (left >= right || top >= bottom) {
        return PixelRect{};
    }
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

// The cells that the window must hold for `visible`: those it touches and
// the margin around them, inside the map.
CellRange windowFor(PixelRect visible)
{
    const PixelRect shown = onView(visible);
    if (shown.width <= 0 || shown.height <= 0) {
        return CellRange{};
    }
    const int edge = cellEdge(gView.zoom);
    const std::int64_t right = std::int64_t{shown.x} + shown.width;
    const std::int64_t bottom = std::int64_t{shown.y} + shown.height;
    return CellRange{
        std::max(shown.x / edge - kMarginCells, 0),
        std::max(shown.y / edge - kMarginCells, 0),
        static_cast<int>(std::min<std::int64_t>((right + edge - 1) / edge + kMarginCells, gView.slotsWide)),
        static_cast<int>(std::min<std::int64_t>((bottom + edge - 1) / edge + kMarginCells, gView.slotsHigh)),
    };
}

// Cells of room for the window of `length` visible pixels wherever they
// start; never more than the map has.
int ringSlots(int length, int slots)
{
    const std::int64_t edge = cellEdge(gView.zoom);
    return static_cast<int>(std::min<std::int64_t>((length + edge - 1) / edge + 1 + 2 * kMarginCells, slots));
}

bool fitsRing(const CellRange& cells)
{
    return cells.right - cells.left <= gView.ringSlotsWide && cells.bottom - cells.top <= gView.ringSlotsHigh;
}

// Moves the window to the cells that `visible` needs: makes the cells that
// come into it (up to four bands), forgets the changes of those that leave.
// False when the new window does not fit gViewImage, which must be rebuilt.
bool followArea(PixelRect visible, Span& span)
{
    if (sameRect(visible, gView.visible)) {
        return true;
    }
    const CellRange next = windowFor(visible);
    const CellRange previous = gView.window;
    if (sameRange(next, previous)) {
        gView.visible = visible;
        return true;
    }
    if (!fitsRing(next)) {
        return false;
    }
    forgetChangesOutside(next);
    setWindow(next, visible);
    const bool overlap = next.left < previous.right && previous.left < next.right &&
                         next.top < previous.bottom && previous.top < next.bottom;
    if (!overlap) {
        composeCells(next, span);
        return true;
    }
    const int middleTop = std::max(next.top, previous.top);
    const int middleBottom = std::min(next.bottom, previous.bottom);
    composeCells(CellRange{next.left, next.top, next.right, middleTop}, span);
    composeCells(CellRange{next.left, middleBottom, next.right, next.bottom}, span);
    composeCells(CellRange{next.left, middleTop, std::min(next.right, previous.left), middleBottom}, span);
    composeCells(CellRange{std::max(next.left, previous.right), middleTop, next.right, middleBottom}, span);
    return true;
}

bool viewUpToDate(int zoom, bool grid, int viewWidth, int viewHeight)
{
    return gView.valid && gView.zoom == zoom && gView.grid == grid && gView.viewWidth == viewWidth &&
           gView.viewHeight == viewHeight && gViewImage.format == PixelFormat::Rgb24;
}

// Makes the cells that `visible` needs anew from the map image, in a
// gViewImage with room for them; it keeps its buffer when its size stays, and
// is left as it was when a new one cannot be had.
bool rebuildView(int zoom, bool grid, int viewWidth, int viewHeight, PixelRect visible)
{
    gView.valid = false;
    gView.zoom = zoom;
    gView.grid = grid;
    gView.viewWidth = viewWidth;
    gView.viewHeight = viewHeight;
    gView.slotsWide = (gMapImage.width + kTileSize - 1) / kTileSize;
    gView.slotsHigh = (gMapImage.height + kTileSize - 1) / kTileSize;
    const CellRange window = windowFor(visible);
    if (isEmptyRange(window)) {
        // Nothing in view: nothing to make until the canvas shows something.
        setWindow(CellRange{}, visible);
        gView.ringSlotsWide = 0;
        gView.ringSlotsHigh = 0;
        gView.changedCells.clear();
        gView.valid = true;
        return true;
    }
    const std::int64_t edge = cellEdge(zoom);
    const PixelRect shown = onView(visible);
    const int slotsWide = ringSlots(shown.width, gView.slotsWide);
    const int slotsHigh = ringSlots(shown.height, gView.slotsHigh);
    const int ringWidth = slotsWide == gView.slotsWide ? viewWidth : static_cast<int>(slotsWide * edge);
    const int ringHeight = slotsHigh == gView.slotsHigh ? viewHeight : static_cast<int>(slotsHigh * edge);
    if (gViewImage.width != ringWidth || gViewImage.height != ringHeight ||
        gViewImage.format != PixelFormat::Rgb24 || isEmpty(gViewImage)) {
        Image fresh;
        if (!createImage(fresh, ringWidth, ringHeight, PixelFormat::Rgb24)) {
            return false;
        }
        gViewImage = std::move(fresh);
    }
    gView.ringSlotsWide = slotsWide;
    gView.ringSlotsHigh = slotsHigh;
    gView.ringPixelsWide = ringWidth / zoom;
    gView.ringPixelsHigh = ringHeight / zoom;
    setWindow(window, visible);
    gView.changedCells.clear();
    Span made;
    composeCells(window, made);
    try {
        gView.changed.assign(static_cast<std::size_t>(slotsWide) * slotsHigh, 0);
    } catch (const std::bad_alloc&) {
        gView.changed.clear();
        return true;  // shown, but the next refresh rebuilds it again
    }
    gView.valid = true;
    return true;
}

bool rebuildForArea(PixelRect visible, Span& span)
{
    if (!rebuildView(gView.zoom, gView.grid, gView.viewWidth, gView.viewHeight, visible)) {
        return false;
    }
    addRectToSpan(span, gView.windowArea);
    return true;
}

// Shows the window on the canvas, of which `span` changed.
void showWindow(const Span& span)
{
    gShownArea = gView.windowArea;
    if (gViewCanvas) {
        presentCanvas(*gViewCanvas, gViewImage, gShownArea, clipSpan(span, gShownArea));
    }
}

PixelRect visibleArea()
{
    return gViewCanvas ? visibleCanvasArea(*gViewCanvas) : kWholeCanvas;
}

// Brings the visible part of the view up to date, with or without the cursor
// box around `box`, and shows it; false when it is needed but cannot be made.
bool refresh(bool withCursor, const CellBox& box)
{
    const int zoom = gEditor.zoom;
    const bool grid = gEditor.gridVisible != 0;
    int viewWidth = 0;
    int viewHeight = 0;
    // A map without cells has nothing to show, which is no failure.
    if (isEmpty(gMapImage)) {
        return true;
    }
    if (gMapImage.format != PixelFormat::Rgb24 || !viewSize(gMapImage, zoom, viewWidth, viewHeight)) {
        return false;
    }
    const PixelRect visible = visibleArea();
    Span changed;
    if (!viewUpToDate(zoom, grid, viewWidth, viewHeight) || !followArea(visible, changed)) {
        if (!rebuildView(zoom, grid, viewWidth, viewHeight, visible)) {
            return false;
        }
        addRectToSpan(changed, gView.windowArea);
    } else {
        if (gView.boxShown) {
            eraseBox(gView.box, changed);
        }
        for (const Cell& cell : gView.changedCells) {
            composeCells(CellRange{cell.x, cell.y, cell.x + 1, cell.y + 1}, changed);
        }
    }
    forgetChanges();
    gView.boxShown = withCursor;
    if (withCursor) {
        gView.box = box;
        drawCursorBox(gView.box, changed);
    }
    showWindow(changed);
    return true;
}

// The canvas scrolled or was resized: makes what came into view and shows it.
// A view that a refresh must rebuild anyway (zoom or grid changed) waits for it.
void followCanvasArea(CanvasId canvas)
{
    if (!gViewCanvas || canvas != *gViewCanvas || !gView.valid || isEmpty(gMapImage) ||
        gView.zoom != gEditor.zoom || gView.grid != (gEditor.gridVisible != 0)) {
        return;
    }
    const PixelRect visible = visibleArea();
    Span changed;
    if (!followArea(visible, changed) && !rebuildForArea(visible, changed)) {
        return;
    }
    if (changed.left > changed.right) {
        return;
    }
    if (gView.boxShown) {
        drawCursorBox(gView.box, changed);
    }
    showWindow(changed);
}

}  // namespace

void showViewOn(CanvasId canvas)
{
    gViewCanvas = canvas;
    listenToCanvasAreas(followCanvasArea);
}

bool refreshView()
{
    return refresh(false, CellBox{});
}

bool refreshViewWithCursor()
{
    return refresh(true, CellBox{gEditor.hoverCell, 1, 1});
}

bool refreshViewWithBox(const CellBox& box)
{
    return refresh(true, box);
}

void markCellChanged(int x, int y)
{
    if (!gView.valid || !containsCell(gView.window, x, y)) {
        return;
    }
    std::uint8_t& flag = changedFlag(x, y);
    if (flag != 0) {
        return;
    }
    // Most of the window changed: one rebuild of it costs less.
    const std::size_t windowCells = static_cast<std::size_t>(gView.window.right - gView.window.left) *
                                    (gView.window.bottom - gView.window.top);
    if (gView.changedCells.size() * 2 >= windowCells) {
        gView.valid = false;
        return;
    }
    flag = 1;
    gView.changedCells.push_back(Cell{x, y});
}

void invalidateView()
{
    gView.valid = false;
}

PixelRect shownViewArea()
{
    return gShownArea;
}

bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     Cell hover, Image& view)
{
    return composeFullView(mapImage, zoom, gridVisible, withCursor, CellBox{hover, 1, 1}, view);
}

bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     const CellBox& box, Image& view)
{
    int width = 0;
    int height = 0;
    if (isEmpty(mapImage) || !viewSize(mapImage, zoom, width, height)) {
        return false;
    }
    Image composed;
    if (!resizeNearest(mapImage, composed, width, height)) {
        return false;
    }
    if (gridVisible) {
        drawGridLines(composed, zoom, mapImage.width / kTileSize, mapImage.height / kTileSize);
    }
    if (withCursor) {
        const std::int64_t edge = cellEdge(zoom);
        drawBoxOutlines(composed, box.corner.x * edge, box.corner.y * edge, box.width * edge,
                        box.height * edge, PixelRect{0, 0, composed.width, composed.height});
    }
    view = std::move(composed);
    return true;
}
