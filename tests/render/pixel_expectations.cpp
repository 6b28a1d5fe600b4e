/*
 * Builds reference pixels straight from the drawing rules and stands in for the toolkit's
 * canvases. Pixels travel as 32-bit values with red in the top byte and alpha in the low byte;
 * putPixel and pixelValue convert them to and from the RGB or RGBA bytes of an Image.
 * startCanvasMirror installs a backend whose presentCanvas lands in mirrorPresent, which keeps one
 * Mirror per canvas in gMirrors; scrollMirror later switches a mirror from showing the whole
 * canvas to showing a fixed visible rectangle. gMirrors is cleared only by startCanvasMirror, so
 * each test should start the mirror before anything presents.
 */
#include "platform/image_probe.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/reference_view.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr std::uint32_t kTransparentBlack = 0;

// Writes the top three bytes as R, G, B and the low byte as A only for Rgba32; callers keep (x, y)
// inside the image.
void putPixel(Image& image, int x, int y, std::uint32_t rgba)
{
    std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y) * image.stride +
                      static_cast<std::size_t>(x) * (image.format == PixelFormat::Rgba32 ? 4 : 3);
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    if (image.format == PixelFormat::Rgba32) {
        p[3] = static_cast<std::uint8_t>(rgba);
    }
}

std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // For example rgba(192, 192, 192, 255) gives 0xC0C0C0FF, the grid grey.
    return (r << 24) | (g << 16) | (b << 8) | a;
}

// `source` (RGBA) over `target` (RGB): copied when opaque by format, blended by
// its alpha otherwise.
std::uint32_t over(std::uint32_t source, bool sourceHasAlpha, std::uint32_t target)
{
    // A source without alpha replaces the target and is forced opaque.
    if (!sourceHasAlpha) {
        return source | 0xFF;
    }
    const unsigned a = source & 0xFF;
    unsigned out[3];
    for (int c = 0; c < 3; ++c) {
        const unsigned s = (source >> (24 - 8 * c)) & 0xFF;
        const unsigned t = (target >> (24 - 8 * c)) & 0xFF;
        // Integer blend that truncates: source 200 at alpha 90 over 255 gives (18000 + 42075) /
        // 255 = 235. The result is always opaque, as the target has no alpha.
        out[c] = (s * a + t * (255 - a)) / 255;
    }
    return rgba(out[0], out[1], out[2], 0xFF);
}

Image blankImage(int width, int height, PixelFormat format)
{
    Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    // Packed rows; zeroed bytes make black RGB or transparent-black RGBA.
    image.stride = static_cast<std::size_t>(width) * (format == PixelFormat::Rgba32 ? 4 : 3);
    image.pixels.assign(image.stride * static_cast<std::size_t>(height), 0);
    return image;
}

// Colour of pixel (dx, dy) of a box whose outer outline spans 0..edge on both
// axes: 0 none, 1 black, 2 white.
int boxPixel(std::int64_t dx, std::int64_t dy, std::int64_t edge)
{
    // Ring k lies k pixels inside the outer outline; rings 0 and 2 are black and ring 1 white. The
    // first ring that matches wins, and pixels inside ring 2 stay 0. With edge 23, (1, 5) is white
    // and (3, 5) untouched. The 64-bit arguments keep far-off tile offsets from overflowing.
    for (std::int64_t k = 0; k < 3; ++k) {
        const bool onSide = (dx == k || dx == edge - k) && dy >= k && dy <= edge - k;
        const bool onTopOrBottom = (dy == k || dy == edge - k) && dx >= k && dx <= edge - k;
        if (onSide || onTopOrBottom) {
            return k == 1 ? 2 : 1;
        }
    }
    return 0;
}

void paintBox(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge)
{
    // Every image pixel is tested against the box, so a box partly or wholly outside the image
    // paints only what falls inside.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int colour = boxPixel(x - left, y - top, edge);
            if (colour != 0) {
                putPixel(image, x, y, colour == 2 ? 0xFFFFFFFF : 0x000000FF);
            }
        }
    }
}

// What the screen shows of one canvas: the canvas pixels `shown`.
struct Mirror {
    // The pixels on screen, one per canvas pixel of `shown`, with (0, 0) at shown's corner.
    Image screen;
    Rect shown;
    bool scrolled = false;  // `shown` follows scrollMirror, not the presented areas
    // Reported by mirrorVisibleArea; stays kWholeCanvas until scrollMirror.
    Rect visible = kWholeCanvas;
    // Held by address, so the image given to the last present must still exist whenever
    // picturePixel reads it.
    const Image* picture = nullptr;
    Rect pictureArea;
    int presents = 0;
    Rect lastRect;
};

// operator[] creates a default Mirror for any canvas asked about, so queries on a canvas that
// never presented return zero counts and empty images.
std::map<CanvasId, Mirror> gMirrors;

// Canvas pixel (x, y) as the last presented picture shows it: white outside its area.
std::uint32_t picturePixel(const Mirror& mirror, int x, int y)
{
    // White when nothing was presented, the picture is empty, or (x, y) lies outside the presented
    // area.
    if (mirror.picture == nullptr || isEmpty(*mirror.picture) || !contains(mirror.pictureArea, x, y)) {
        return 0xFFFFFFFF;
    }
    const Image& picture = *mirror.picture;
    // Coordinates wrap by the picture's size, so an area larger than the picture repeats it.
    return pixelValue(picture, x % picture.width, y % picture.height);
}

// A screen for `shown` that keeps the old screen's pixels where both lie.
Image movedScreen(const Mirror& mirror, Rect shown)
{
    // Starts black; pixels outside the old `shown` stay black until the caller paints them.
    Image screen = blankImage(shown.width, shown.height, PixelFormat::Rgb24);
    for (int y = shown.y; y < shown.y + shown.height; ++y) {
        for (int x = shown.x; x < shown.x + shown.width; ++x) {
            if (contains(mirror.shown, x, y)) {
                putPixel(screen, x - shown.x, y - shown.y,
                         pixelValue(mirror.screen, x - mirror.shown.x, y - mirror.shown.y));
            }
        }
    }
    return screen;
}

void mirrorPresent(CanvasId canvas, const Image& image, Rect area, Rect changed)
{
    Mirror& mirror = gMirrors[canvas];
    ++mirror.presents;
    mirror.lastRect = changed;
    mirror.picture = &image;
    mirror.pictureArea = area;
    if (!mirror.scrolled) {
        // The whole canvas is on screen: it is as large as what was presented.
        const Rect canvasRect{0, 0, area.x + area.width, area.y + area.height};
        if (mirror.shown.width != canvasRect.width || mirror.shown.height != canvasRect.height) {
            mirror.screen = movedScreen(mirror, canvasRect);
            mirror.shown = canvasRect;
        }
    }
    // Only `changed` is copied, clipped to what is shown, so any pixel the drawing code failed to
    // report keeps its old screen value and shows up as a mismatch.
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
        for (int x = changed.x; x < changed.x + changed.width; ++x) {
            if (contains(mirror.shown, x, y)) {
                putPixel(mirror.screen, x - mirror.shown.x, y - mirror.shown.y, picturePixel(mirror, x, y));
            }
        }
    }
}

Rect mirrorVisibleArea(CanvasId canvas)
{
    return gMirrors[canvas].visible;
}

}  // namespace

// Every channel lies in 1 to 254, so no pixel is black or white. With seed 1, pixel (0, 0) is R 6,
// G 14, B 2 with alpha index 1, alpha 90; RGB sheets drop the alpha.
Image makeSheet(int width, int height, bool alpha, std::uint32_t seed)
{
    Image sheet = blankImage(width, height, alpha ? PixelFormat::Rgba32 : PixelFormat::Rgb24);
    const unsigned alphas[4] = {0, 90, 200, 255};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned r = 1 + (x * 37 + y * 11 + seed * 5) % 254;
            const unsigned g = 1 + (y * 29 + seed * 13) % 254;
            const unsigned b = 1 + (x * 53 + y * y + seed) % 254;
            putPixel(sheet, x, y, rgba(r, g, b, alphas[(x + 3 * y + seed) % 4]));
        }
    }
    return sheet;
}

std::uint32_t pixelValue(const Image& image, int x, int y)
{
    const bool alpha = image.format == PixelFormat::Rgba32;
    const std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y) * image.stride +
                            static_cast<std::size_t>(x) * (alpha ? 4 : 3);
    // RGB pixels read as alpha 255, so both formats compare as 32-bit values.
    return rgba(p[0], p[1], p[2], alpha ? p[3] : 0xFF);
}

::testing::AssertionResult samePixels(const Image& actual, const Image& expected)
{
    // Size and format are checked first, so an RGB image never matches an RGBA one even with equal
    // pixels; pixels are read through pixelValue, so stride padding does not count.
    if (actual.width != expected.width || actual.height != expected.height ||
        actual.format != expected.format) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << " format "
               << static_cast<int>(actual.format) << ", expected " << expected.width << "x"
               << expected.height << " format " << static_cast<int>(expected.format);
    }
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            if (pixelValue(actual, x, y) != pixelValue(expected, x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex
                       << pixelValue(actual, x, y) << ", expected " << pixelValue(expected, x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void expectTileDrawn(Image& picture, const Image& sheet, std::int64_t tile, int x, int y)
{
    const bool alpha = sheet.format == PixelFormat::Rgba32;
    // A tile is 8 x 8 pixels taken from rows 8 * tile to 8 * tile + 7 of the sheet.
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const std::int64_t sheetY = tile * 8 + j;
            const bool onSheet = i < sheet.width && sheetY >= 0 && sheetY < sheet.height;
            const std::uint32_t source =
                onSheet ? pixelValue(sheet, i, static_cast<int>(sheetY)) : kTransparentBlack;
            const int px = 8 * x + i;
            const int py = 8 * y + j;
            putPixel(picture, px, py, over(source, alpha, pixelValue(picture, px, py)));
        }
    }
}

Image expectedMapImage(const TileGrid& tiles, const Image& sheet)
{
    // The picture starts black, and cells are drawn once each, row by row.
    Image picture = blankImage(tiles.width * 8, tiles.height * 8, PixelFormat::Rgb24);
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            expectTileDrawn(picture, sheet, tiles.at(x, y), x, y);
        }
    }
    return picture;
}

Image expectedView(const Image& mapImage, int zoom, bool grid, bool cursor, Cell hover)
{
    // The cursor box spans 0 to edge inclusive, so at zoom 2 its outline covers pixels 0 to 16 and
    // reaches the first pixel of the next cell.
    const int edge = 8 * zoom;
    const int cellsWide = mapImage.width / 8;
    const int cellsHigh = mapImage.height / 8;
    Image view = blankImage(mapImage.width * zoom, mapImage.height * zoom, PixelFormat::Rgb24);
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            // Grid lines fall on multiples of edge from the second cell on and stop at the last
            // cell: at zoom 2 on a 3-cell row, columns 16 and 32 are grey, column 0 is not.
            const bool gridRow = y % edge == 0 && y / edge >= 1 && y / edge < cellsHigh;
            const bool gridColumn = x % edge == 0 && x / edge >= 1 && x / edge < cellsWide;
            const bool grey = grid && (gridRow || gridColumn);
            putPixel(view, x, y, grey ? rgba(192, 192, 192, 255) : pixelValue(mapImage, x / zoom, y / zoom));
        }
    }
    if (cursor) {
        paintBox(view, std::int64_t{hover.x} * edge, std::int64_t{hover.y} * edge, edge);
    }
    return view;
}

Image expectedViewPart(const Image& mapImage, int zoom, bool grid, bool cursor, Cell hover, Rect rect)
{
    // The cells under `rect` and one more on every side: a grid line or box
    // outline inside `rect` belongs to one of them.
    const int edge = 8 * zoom;
    // At zoom 2, rect {20, 0, 10, 10} gives cells 0 to 2: left max(1 - 1, 0) = 0 and right (30 +
    // 15) / 16 + 1 = 3, capped by the map width.
    const int left = std::max(rect.x / edge - 1, 0);
    const int top = std::max(rect.y / edge - 1, 0);
    const int right = std::min((rect.x + rect.width + edge - 1) / edge + 1, mapImage.width / 8);
    const int bottom = std::min((rect.y + rect.height + edge - 1) / edge + 1, mapImage.height / 8);
    Image cells;
    // A failed cut is recorded in the running test and leaves `cells` as cutRect left it.
    EXPECT_TRUE(cutRect(mapImage, left * 8, top * 8, (right - left) * 8, (bottom - top) * 8, cells));
    // The hover cell is shifted by the same cells cut away, so the box stays over its cell.
    const Image view = expectedView(cells, zoom, grid, cursor, Cell{hover.x - left, hover.y - top});
    Image part;
    EXPECT_TRUE(cutRect(view, rect.x - left * edge, rect.y - top * edge, rect.width, rect.height, part));
    return part;
}

Image expectedPalette(const Image& surface, const Image& sheet, std::int64_t tile)
{
    // The sheet is blended only over the part of the surface both cover.
    Image palette = surface;
    const bool alpha = sheet.format == PixelFormat::Rgba32;
    for (int y = 0; y < std::min(palette.height, sheet.height * 3); ++y) {
        for (int x = 0; x < std::min(palette.width, sheet.width * 3); ++x) {
            putPixel(palette, x, y, over(pixelValue(sheet, x / 3, y / 3), alpha, pixelValue(palette, x, y)));
        }
    }
    // Edge 23 makes the box exactly one enlarged 24 x 24 tile, at rows 24 * tile to 24 * tile +
    // 23; it is painted over, not blended.
    paintBox(palette, 0, tile * 24, 23);
    return palette;
}

Image whiteImage(int width, int height)
{
    Image image = blankImage(width, height, PixelFormat::Rgb24);
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFF);
    return image;
}

void startCanvasMirror()
{
    // Clearing here makes present counts and screens start from nothing in each test.
    gMirrors.clear();
    UiBackend backend;
    backend.presentCanvas = mirrorPresent;
    backend.visibleCanvasArea = mirrorVisibleArea;
    installUiBackend(&backend);
}

void scrollMirror(CanvasId canvas, Rect visible)
{
    Mirror& mirror = gMirrors[canvas];
    // Before the first scroll nothing counts as already shown, so the whole visible area is
    // repainted from the picture.
    const Rect before = mirror.scrolled ? mirror.shown : Rect{};
    mirror.scrolled = true;
    mirror.visible = visible;
    mirror.screen = movedScreen(mirror, visible);
    mirror.shown = visible;
    // Told after `shown` moves, so what the drawing code presents in answer lands on the new
    // screen; the newly visible pixels are then painted from the picture presented last, which may
    // be the one just presented.
    canvasAreaChanged(canvas);
    for (int y = visible.y; y < visible.y + visible.height; ++y) {
        for (int x = visible.x; x < visible.x + visible.width; ++x) {
            if (!contains(before, x, y)) {
                putPixel(mirror.screen, x - visible.x, y - visible.y, picturePixel(mirror, x, y));
            }
        }
    }
}

Image presentedPicture(CanvasId canvas, Rect rect)
{
    const Mirror& mirror = gMirrors[canvas];
    Image cut;
    const Image none;
    // With nothing presented, the cut is taken from an empty image.
    EXPECT_TRUE(cutCanvasPicture(mirror.picture != nullptr ? *mirror.picture : none, mirror.pictureArea,
                                 rect, cut));
    return cut;
}

void stopCanvasMirror()
{
    // Null uninstalls the mirror's backend.
    installUiBackend(nullptr);
}

const Image& mirroredCanvas(CanvasId canvas)
{
    // A reference into gMirrors, valid until startCanvasMirror clears it.
    return gMirrors[canvas].screen;
}

int presentCount(CanvasId canvas)
{
    return gMirrors[canvas].presents;
}

Rect lastPresentedRect(CanvasId canvas)
{
    return gMirrors[canvas].lastRect;
}

Rect presentedArea(CanvasId canvas)
{
    return gMirrors[canvas].pictureArea;
}

// gtest prints a Rect through this in failure messages.
void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}
