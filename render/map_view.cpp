#include "render/map_view.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/ui.h"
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

// Each of `count` pixels of `source` becomes `zoom` pixels of `target`.
void expandRow(const std::uint8_t* source, std::uint8_t* target, int count, int zoom)
{
    if (zoom == 1) {
        std::memcpy(target, source, static_cast<std::size_t>(count) * kRgbBytes);
        return;
    }
    for (int i = 0; i < count; ++i, source += kRgbBytes) {
        for (int k = 0; k < zoom; ++k, target += kRgbBytes) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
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
    for (int sy = y0; sy < y1; ++sy) {
        const int vy = sy * zoom;
        std::uint8_t* first = pixelAt(view, x0 * zoom, vy);
        expandRow(pixelAt(mapImage, x0, sy), first, count, zoom);
        if (grid) {
            for (int c = firstLine; c < cellsWide && c * kTileSize < x1; ++c) {
                fillGrey(first + static_cast<std::size_t>(c * kTileSize - x0) * zoom * kRgbBytes, 1);
            }
        }
        for (int r = 1; r < zoom; ++r) {
            std::memcpy(pixelAt(view, x0 * zoom, vy + r), first, rowBytes);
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

void forgetChanges()
{
    std::fill(gView.changed.begin(), gView.changed.end(), 0);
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

// The box outlines reach from its cell one pixel into the cells to the right
// and below; those that lie on the map are queued so that the box goes away.
bool queueBoxCells(Cell box)
{
    for (std::int64_t dy = 0; dy <= 1; ++dy) {
        for (std::int64_t dx = 0; dx <= 1; ++dx) {
            const std::int64_t x = std::int64_t{box.x} + dx;
            const std::int64_t y = std::int64_t{box.y} + dy;
            if (x >= 0 && y >= 0 && x < gView.slotsWide && y < gView.slotsHigh &&
                !queueCell(x, y)) {
                return false;
            }
        }
    }
    return true;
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

// Brings gViewImage up to date, with or without the cursor box, and shows it.
void refresh(bool withCursor)
{
    const int zoom = gEditor.zoom;
    const bool grid = gEditor.gridVisible != 0;
    int viewWidth = 0;
    int viewHeight = 0;
    if (isEmpty(gMapImage) || gMapImage.format != PixelFormat::Rgb24 ||
        !viewSize(gMapImage, zoom, viewWidth, viewHeight)) {
        return;
    }
    Span changed;
    bool whole = !viewUpToDate(zoom, grid, viewWidth, viewHeight) ||
                 (gView.boxShown && !queueBoxCells(gView.box));
    if (whole) {
        if (!rebuildView(zoom, grid, viewWidth, viewHeight)) {
            return;
        }
        addToSpan(changed, 0, 0, viewWidth - 1, viewHeight - 1);
    } else {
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
    presentCanvas(CanvasId::Map, gViewImage, clipSpan(changed, gViewImage));
}

}  // namespace

void refreshView()
{
    refresh(false);
}

void refreshViewWithCursor()
{
    refresh(true);
}

void drawGrid()
{
    if (gEditor.gridVisible != 0) {
        drawGridLines(gViewImage, gEditor.zoom, gMapImage.width / kTileSize,
                      gMapImage.height / kTileSize);
    }
}

void drawCursorBox()
{
    const std::int64_t edge = cellEdge(gEditor.zoom);
    drawBoxOutlines(gViewImage, gEditor.hoverCell.x * edge, gEditor.hoverCell.y * edge, edge);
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
