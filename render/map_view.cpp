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

// What gViewImage currently shows, so that a refresh can redo only what
// changed since the last one.
struct ViewRecord {
    bool valid = false;  // false: the next refresh rebuilds the whole view
    int zoom = 0;
    bool grid = false;
    int slotsWide = 0;  // cells of mapImage, a partial last one included
    int slotsHigh = 0;
    std::vector<std::uint8_t> changed;  // per cell, row after row
    std::vector<Cell> changedCells;     // the cells set in `changed`
    bool boxShown = false;
    Cell box;
};

ViewRecord gView;
std::optional<CanvasId> gViewCanvas;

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

PixelRect clipSpan(const Span& span, const Image& image)
{
    const std::int64_t left = std::max<std::int64_t>(span.left, 0);
    const std::int64_t top = std::max<std::int64_t>(span.top, 0);
    const std::int64_t right = std::min<std::int64_t>(span.right, image.width - 1);
    const std::int64_t bottom = std::min<std::int64_t>(span.bottom, image.height - 1);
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

// Enlarges the map image's pixels [x0, x1) x [y0, y1) into the view and puts
// back the grid lines that cross them. Each source row is expanded once, gets
// its vertical grid pixels, and is then copied into the other rows of its
// block; a row on a horizontal grid line is grey from end to end.
void enlargeBlock(const Image& mapImage, Image& view, int zoom, bool grid, int x0, int y0, int x1,
                  int y1)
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
    std::uint8_t* first = pixelAt(view, x0 * zoom, y0 * zoom);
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

// Re-enlarges one cell slot of the map image into gViewImage.
void enlargeCell(int cx, int cy, Span& span)
{
    const int x0 = cx * kTileSize;
    const int y0 = cy * kTileSize;
    const int x1 = std::min(x0 + kTileSize, gMapImage.width);
    const int y1 = std::min(y0 + kTileSize, gMapImage.height);
    enlargeBlock(gMapImage, gViewImage, gView.zoom, gView.grid, x0, y0, x1, y1);
    const std::int64_t edge = cellEdge(gView.zoom);
    addToSpan(span, cx * edge, cy * edge, std::int64_t{x1} * gView.zoom - 1,
              std::int64_t{y1} * gView.zoom - 1);
}

// Clears only the flags that are set, so that a refresh after a one-cell edit
// costs the same on every map size.
void forgetChanges()
{
    for (const Cell& cell : gView.changedCells) {
        gView.changed[static_cast<std::size_t>(cell.y) * gView.slotsWide + cell.x] = 0;
    }
    gView.changedCells.clear();
}

// Queues cell (x, y) for re-enlarging; false when the view must be rebuilt
// whole instead (a cell it does not know, or most of the map changed).
bool queueCell(std::int64_t x, std::int64_t y)
{
    if (x < 0 || y < 0 || x >= gView.slotsWide || y >= gView.slotsHigh) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(y) * gView.slotsWide + x;
    if (gView.changed[index] != 0) {
        return true;
    }
    if (gView.changedCells.size() * 2 >= gView.changed.size()) {
        return false;
    }
    gView.changed[index] = 1;
    gView.changedCells.push_back(Cell{static_cast<int>(x), static_cast<int>(y)});
    return true;
}

// Puts back the view under the cursor box drawn at `box`. Its outlines cover
// the cell and reach one view pixel into the next column and row, which lie in
// the first pixel column and row of the map image past the cell.
void eraseBox(Cell box, Span& span)
{
    const std::int64_t left = std::int64_t{box.x} * kTileSize;
    const std::int64_t top = std::int64_t{box.y} * kTileSize;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + kTileSize + 1, gMapImage.width);
    const std::int64_t y1 = std::min<std::int64_t>(top + kTileSize + 1, gMapImage.height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    enlargeBlock(gMapImage, gViewImage, gView.zoom, gView.grid, static_cast<int>(x0),
                 static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    addToSpan(span, x0 * gView.zoom, y0 * gView.zoom, x1 * gView.zoom - 1, y1 * gView.zoom - 1);
}

bool viewUpToDate(int zoom, bool grid, int viewWidth, int viewHeight)
{
    return gView.valid && gView.zoom == zoom && gView.grid == grid &&
           gViewImage.width == viewWidth && gViewImage.height == viewHeight &&
           gViewImage.format == PixelFormat::Rgb24;
}

// Builds gViewImage anew from the map image; the view keeps its buffer when
// its size stays, and is left as it was when a new one cannot be had.
bool rebuildView(int zoom, bool grid, int viewWidth, int viewHeight)
{
    gView.valid = false;
    if (gViewImage.width != viewWidth || gViewImage.height != viewHeight ||
        gViewImage.format != PixelFormat::Rgb24 || isEmpty(gViewImage)) {
        Image fresh;
        if (!createImage(fresh, viewWidth, viewHeight, PixelFormat::Rgb24)) {
            return false;
        }
        gViewImage = std::move(fresh);
    }
    enlargeBlock(gMapImage, gViewImage, zoom, grid, 0, 0, gMapImage.width, gMapImage.height);
    gView.zoom = zoom;
    gView.grid = grid;
    gView.slotsWide = (gMapImage.width + kTileSize - 1) / kTileSize;
    gView.slotsHigh = (gMapImage.height + kTileSize - 1) / kTileSize;
    try {
        gView.changed.assign(static_cast<std::size_t>(gView.slotsWide) * gView.slotsHigh, 0);
    } catch (const std::bad_alloc&) {
        gView.changed.clear();
        return true;  // shown, but the next refresh rebuilds it again
    }
    gView.changedCells.clear();
    gView.valid = true;
    return true;
}

// The cursor box around the hover cell, drawn onto gViewImage.
void drawCursorBox()
{
    const std::int64_t edge = cellEdge(gEditor.zoom);
    drawBoxOutlines(gViewImage, gEditor.hoverCell.x * edge, gEditor.hoverCell.y * edge, edge);
}

// Brings gViewImage up to date, with or without the cursor box, and shows it;
// false when a view is needed but cannot be made.
bool refresh(bool withCursor)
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
    Span changed;
    if (!viewUpToDate(zoom, grid, viewWidth, viewHeight)) {
        if (!rebuildView(zoom, grid, viewWidth, viewHeight)) {
            return false;
        }
        addToSpan(changed, 0, 0, viewWidth - 1, viewHeight - 1);
    } else {
        if (gView.boxShown) {
            eraseBox(gView.box, changed);
        }
        for (const Cell& cell : gView.changedCells) {
            enlargeCell(cell.x, cell.y, changed);
        }
    }
    forgetChanges();
    gView.boxShown = withCursor;
    if (withCursor) {
        const std::int64_t edge = cellEdge(zoom);
        const Cell hover = gEditor.hoverCell;
        drawCursorBox();
        gView.box = hover;
        addToSpan(changed, hover.x * edge, hover.y * edge, hover.x * edge + edge,
                  hover.y * edge + edge);
    }
    if (gViewCanvas) {
        presentCanvas(*gViewCanvas, gViewImage, clipSpan(changed, gViewImage));
    }
    return true;
}

}  // namespace

void showViewOn(CanvasId canvas)
{
    gViewCanvas = canvas;
}

bool refreshView()
{
    return refresh(false);
}

bool refreshViewWithCursor()
{
    return refresh(true);
}

void markCellChanged(int x, int y)
{
    if (gView.valid && !queueCell(x, y)) {
        gView.valid = false;
    }
}

void invalidateView()
{
    gView.valid = false;
}

bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor,
                     Cell hover, Image& view)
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
        drawBoxOutlines(composed, hover.x * edge, hover.y * edge, edge);
    }
    view = std::move(composed);
    return true;
}
