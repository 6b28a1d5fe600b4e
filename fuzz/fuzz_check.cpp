#include "fuzz_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "document/map_document.h"
#include "platform/image_probe.h"
#include "render/map_image.h"
#include "render/palette_view.h"
#include "render/tileset.h"

namespace {

// Sheets up to this many pixels are also cut into tiles and enlarged; larger
// ones are only checked for their layout, so one input never takes seconds.
constexpr std::int64_t kMaxUsedSheetPixels = std::int64_t{1} << 16;

// A 4 x 2 map: tiles on the sheet, the sheet's last (maybe partial) tile, the
// first tile past it, and indices far off both ends.
void fillProbeMap(MapDocument& map, std::int32_t tilesOnSheet)
{
    map.width = 4;
    map.height = 2;
    fuzzCheck(makeZeroGrid(map.tiles, 4, 2), "a 4 x 2 grid could not be made");
    const std::int32_t tiles[8] = {0, 1, tilesOnSheet - 1, tilesOnSheet, -1,
                                   std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), 2};
    for (int i = 0; i < 8; ++i) {
        map.tiles.at(i % 4, i / 4) = tiles[i];
    }
}

// The colour a sheet pixel gives when drawn on black: copied when opaque,
// each channel scaled by its alpha otherwise.
Rgb onBlack(const Image& sheet, int x, int y)
{
    const std::uint8_t* p = pixelAt(sheet, x, y);
    if (!hasAlpha(sheet)) {
        return Rgb{p[0], p[1], p[2]};
    }
    const unsigned a = p[3];
    return Rgb{static_cast<std::uint8_t>(p[0] * a / 255), static_cast<std::uint8_t>(p[1] * a / 255),
               static_cast<std::uint8_t>(p[2] * a / 255)};
}

bool sameColour(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Every pixel of the probe map's picture against the sheet: a tile's pixels
// that lie on the sheet show it, everything else stays black.
void checkProbePicture(const MapDocument& map, const Image& sheet, const Image& picture)
{
    fuzzCheck(picture.width == 32 && picture.height == 16 && !hasAlpha(picture), "probe picture size");
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            const std::int64_t tile = map.tiles.at(cx, cy);
            for (int j = 0; j < kTileSize; ++j) {
                for (int i = 0; i < kTileSize; ++i) {
                    const std::int64_t row = tile * kTileSize + j;
                    const bool onSheet = tile >= 0 && i < sheet.width && row < sheet.height;
                    const Rgb expected = onSheet ? onBlack(sheet, i, static_cast<int>(row)) : Rgb{};
                    fuzzCheck(sameColour(pixelColour(picture, cx * kTileSize + i, cy * kTileSize + j), expected),
                              "a tile was drawn wrongly from the sheet");
                }
            }
        }
    }
}

}  // namespace

void fuzzCheck(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void useAsTileSheet(const Image& sheet)
{
    fuzzCheck(sheet.width > 0 && sheet.height > 0, "a decoded image has no pixels");
    const std::size_t rowBytes = static_cast<std::size_t>(sheet.width) * bytesPerPixel(sheet.format);
    fuzzCheck(sheet.stride >= rowBytes && sheet.pixels.size() == sheet.stride * sheet.height,
              "a decoded image's buffer does not match its size");
    if (std::int64_t{sheet.width} * sheet.height > kMaxUsedSheetPixels) {
        return;
    }
    MapDocument map;
    fillProbeMap(map, static_cast<std::int32_t>((sheet.height + kTileSize - 1) / kTileSize));
    Image picture;
    fuzzCheck(renderMapImage(map, sheet, picture), "a map could not be drawn from a decoded sheet");
    checkProbePicture(map, sheet, picture);

    Image palette;
    fuzzCheck(resizeNearest(sheet, palette, sheet.width * kPaletteScale, sheet.height * kPaletteScale),
              "a decoded sheet could not be enlarged for the palette");
    fuzzCheck(sameColour(pixelColour(palette, palette.width - 1, palette.height - 1),
                         pixelColour(sheet, sheet.width - 1, sheet.height - 1)),
              "the palette's last pixel is not the sheet's");
}

void checkDecoder(Result (*decode)(const std::uint8_t*, std::size_t, Image&), const char* prefix,
                  const std::uint8_t* data, std::size_t size)
{
    Image image;
    fuzzCheck(createImage(image, 1, 1, PixelFormat::Rgb24), "the marker image could not be made");
    setPixelColour(image, 0, 0, Rgb{1, 2, 3});
    const Result decoded = decode(data, size, image);
    if (!decoded) {
        const std::string& reason = decoded.reason;
        fuzzCheck(image.width == 1 && image.height == 1 && image.format == PixelFormat::Rgb24 &&
                      sameColour(pixelColour(image, 0, 0), Rgb{1, 2, 3}),
                  "a failed decode changed the image");
        const std::string start = prefix;
        fuzzCheck(reason.size() > start.size() && reason.compare(0, start.size(), start) == 0,
                  "a failed decode gave no reason");
        return;
    }
    useAsTileSheet(image);
}
