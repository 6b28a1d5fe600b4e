// from-png: a picture cut into 8 x 8 blocks, each cell the lowest tile that
// the png command draws as exactly that block.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace {

constexpr std::size_t kBlockRowBytes = kTileSize * 3;
constexpr std::size_t kBlockBytes = kTileSize * kBlockRowBytes;
constexpr std::uint64_t kMaxListedCells = 50;

// Copies the 8 x 8 block of cell (x, y) of an Rgb24 image to `out`, row after
// row.
void copyBlock(const Image& image, int x, int y, std::uint8_t* out)
{
    for (int row = 0; row < kTileSize; ++row) {
        std::memcpy(out + row * kBlockRowBytes, pixelAt(image, x * kTileSize, y * kTileSize + row), kBlockRowBytes);
    }
}

// Every tile of the sheet (the last one partial when the sheet's height is no
// multiple of 8) as the png command draws it on a new map, and for each block
// of pixels the lowest tile drawn so.
struct TileBlocks {
    std::vector<std::uint8_t> bytes;  // kBlockBytes per tile
    std::unordered_map<std::string_view, std::int32_t> lowest;
};

bool drawTileBlocks(const Image& sheet, TileBlocks& blocks)
{
    const int count = (sheet.height + kTileSize - 1) / kTileSize;
    if (count == 0) {
        return true;
    }
    // A map one cell wide holding tiles 0 to count - 1, drawn as png draws it.
    MapDocument column;
    if (!makeZeroGrid(column.tiles, 1, count)) {
        return false;
    }
    for (int tile = 0; tile < count; ++tile) {
        column.tiles.at(0, tile) = tile;
    }
    Image drawn;
    if (!renderMapImage(column, sheet, drawn)) {
        return false;
    }
    blocks.bytes.resize(static_cast<std::size_t>(count) * kBlockBytes);
    blocks.lowest.reserve(static_cast<std::size_t>(count));
    for (int tile = 0; tile < count; ++tile) {
        std::uint8_t* block = blocks.bytes.data() + static_cast<std::size_t>(tile) * kBlockBytes;
        copyBlock(drawn, 0, tile, block);
        blocks.lowest.try_emplace(std::string_view(reinterpret_cast<const char*>(block), kBlockBytes), tile);
    }
    return true;
}

// The picture as the png command would have written it: a picture with alpha
// drawn over black, as the map image draws a tile with alpha on a new map.
bool opaquePicture(Image& picture)
{
    if (!hasAlpha(picture)) {
        return true;
    }
    Image opaque;
    if (!createImage(opaque, picture.width, picture.height, PixelFormat::Rgb24)) {
        return false;
    }
    drawImage(picture, opaque, 0, 0);
    picture = std::move(opaque);
    return true;
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

int runFromPng(const Arguments& arguments)
{
    const std::string& picturePath = arguments.operands[0];
    const std::string sheetPath = arguments.tiles.value_or(kTilesetPath);
    std::int32_t unmatchedTile = 0;
    if (arguments.unmatched && !parseTile(*arguments.unmatched, "--unmatched", unmatchedTile)) {
        return kExitUsage;
    }
    std::string name;
    if (arguments.name && !parseMapName(*arguments.name, name)) {
        return kExitUsage;
    }
    if (!arguments.name && !takeMapName(picturePath, std::filesystem::path(picturePath).stem().string(), name)) {
        return kExitFailed;
    }
    Image picture;
    if (!readImage(picturePath, "the picture", picture)) {
        return kExitFailed;
    }
    if (picture.width % kTileSize != 0 || picture.height % kTileSize != 0) {
        return fail(picturePath, "the picture is " + sizeText(picture.width, picture.height) +
                                     " pixels: its width and height must be multiples of 8");
    }
    MapDocument document;
    document.name = name;
    document.width = picture.width / kTileSize;
    document.height = picture.height / kTileSize;
    if (document.width > kMaxMapSide || document.height > kMaxMapSide) {
        return fail(picturePath, "the picture is " + sizeText(document.width, document.height) +
                                     " cells: a map holds at most " + sizeText(kMaxMapSide, kMaxMapSide));
    }
    if (!opaquePicture(picture) || !makeZeroGrid(document.tiles, document.width, document.height)) {
        return fail(picturePath, "not enough memory for the map");
    }
    Image sheet;
    if (!readTileSheet(sheetPath, sheet)) {
        return kExitFailed;
    }
    TileBlocks blocks;
    if (!drawTileBlocks(sheet, blocks)) {
        return fail(sheetPath, "not enough memory for the tiles");
    }

    std::uint64_t unmatched = 0;
    std::string listed;
    std::uint8_t block[kBlockBytes];
    const std::string_view blockView(reinterpret_cast<const char*>(block), kBlockBytes);
    for (int y = 0; y < document.height; ++y) {
        for (int x = 0; x < document.width; ++x) {
            copyBlock(picture, x, y, block);
            const auto found = blocks.lowest.find(blockView);
            if (found != blocks.lowest.end()) {
                document.tiles.at(x, y) = found->second;
                continue;
            }
            document.tiles.at(x, y) = unmatchedTile;
            if (++unmatched <= kMaxListedCells) {
                listed += " " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    const std::string unmatchedText = std::to_string(unmatched) + (unmatched == 1 ? " cell matches" : " cells match") +
                                      " no tile of " + sheetPath;
    if (unmatched > 0 && !arguments.unmatched) {
        const std::string rest =
            unmatched > kMaxListedCells ? " and " + std::to_string(unmatched - kMaxListedCells) + " more" : "";
        return fail(picturePath, unmatchedText + ":" + listed + rest + " (--unmatched TILE fills them)");
    }
    const std::vector<std::uint8_t> file = encodeMapFile(document);
    const int status = writeOutput(*arguments.output, file.data(), file.size());
    if (status == kExitDone && unmatched > 0) {
        printError(picturePath + ": " + unmatchedText + ": they hold tile " + std::to_string(unmatchedTile));
    }
    return status;
}
