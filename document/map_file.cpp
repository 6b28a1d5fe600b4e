#include "document/map_file.h"

#include <algorithm>
#include <new>
#include <utility>

#include "document/target_file.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/ui.h"

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// Sequential little-endian reader over a file's bytes. An integer of which only
// 1 to 3 bytes remain takes them as its low-order bytes; past the end it is 0.
struct ByteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;

    std::int32_t readInt32()
    {
        const std::size_t available = std::min<std::size_t>(4, size - offset);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < available; ++i) {
            value |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
        }
        offset += available;
        return static_cast<std::int32_t>(value);
    }
};

// Offset just past the name line: the name ends at the first CR, LF or zero
// byte; a CR LF pair is consumed whole, any other ending byte alone.
std::size_t nameLineEnd(const std::uint8_t* data, std::size_t size, std::size_t& nameLength)
{
    std::size_t i = 0;
    while (i < size && data[i] != kCr && data[i] != kLf && data[i] != 0) {
        ++i;
    }
    nameLength = i;
    if (i == size) {
        return size;
    }
    if (data[i] == kCr && i + 1 < size && data[i + 1] == kLf) {
        return i + 2;
    }
    return i + 1;
}

void appendInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

std::uint64_t cellCount(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

}  // namespace

bool decodeMapFile(const std::uint8_t* data, std::size_t size, MapDocument& document,
                   MapReadInfo* info)
{
    std::size_t nameLength = 0;
    ByteReader reader{data, size, nameLineEnd(data, size, nameLength)};
    const std::uint64_t headerEnd = static_cast<std::uint64_t>(reader.offset) + 8;
    const std::int32_t width = reader.readInt32();
    const std::int32_t height = reader.readInt32();

    // A file is untrusted: a map wider or taller than kMaxMapSide is refused
    // instead of allocated. A side of 0 or less gives a map without cells.
    if (width > 0 && height > 0 && (width > kMaxMapSide || height > kMaxMapSide)) {
        return false;
    }

    std::string name;
    TileGrid tiles;
    TileGrid backup;
    TileGrid preview;
    try {
        name.assign(reinterpret_cast<const char*>(data), nameLength);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!makeZeroGrid(tiles, width, height) || !makeZeroGrid(backup, width, height) ||
        !makeZeroGrid(preview, width, height)) {
        return false;
    }
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            tiles.at(x, y) = reader.readInt32();
        }
    }

    if (info != nullptr) {
        const std::uint64_t announced = headerEnd + 4 * cellCount(width, height);
        info->shorterThanAnnounced = size < announced;
        info->longerThanAnnounced = size > announced;
    }
    document.name = std::move(name);
    document.width = width;
    document.height = height;
    document.tiles = std::move(tiles);
    document.backup = std::move(backup);
    document.preview = std::move(preview);
    return true;
}

std::vector<std::uint8_t> encodeMapFile(const MapDocument& document)
{
    const TileGrid& tiles = document.tiles;
    std::vector<std::uint8_t> out;
    out.reserve(document.name.size() + 10 + 4 * tiles.cells.size());
    out.insert(out.end(), document.name.begin(), document.name.end());
    out.push_back(kCr);
    out.push_back(kLf);
    appendInt32(out, document.width);
    appendInt32(out, document.height);
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            appendInt32(out, tiles.at(x, y));
        }
    }
    return out;
}

std::vector<std::uint8_t> renameMapFile(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    std::size_t nameLength = 0;
    const std::size_t rest = nameLineEnd(data, size, nameLength);
    std::vector<std::uint8_t> out(name.begin(), name.end());
    out.reserve(name.size() + 2 + (size - rest));
    out.push_back(kCr);
    out.push_back(kLf);
    out.insert(out.end(), data + rest, data + size);
    return out;
}

bool loadMapFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    MapDocument loaded;
    if (!readWholeFile(path, bytes) || !decodeMapFile(bytes.data(), bytes.size(), loaded)) {
        messageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok);
        return false;
    }
    loaded.path = path;
    // Only the square tool moves its dirty rectangle; loading keeps it.
    loaded.squareDirtyRect = gDocument.squareDirtyRect;
    gDocument = std::move(loaded);
    gDocumentState = DocumentState::Saved;
    return true;
}

// The whole file is built in memory and replaces the old one only once it is
// completely on disk, so a failed save leaves an earlier file intact.
void saveMapFile(const std::string& path)
{
    bool written = false;
    try {
        written = replaceFile(path, encodeMapFile(gDocument));
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!written) {
        messageBox("OpenFile() error", "Can't save map !", MessageButtons::Ok);
        return;
    }
    gDocument.path = path;
    gDocumentState = DocumentState::Saved;
    playDing();
}

void saveMapAs()
{
    const std::string chosen = saveFileDialog("Save as...", kMapFolder, kMapFilter);
    const std::optional<std::string> target = prepareTargetFile(chosen, ".map");
    if (!target) {
        return;
    }
    saveMapFile(*target);
}

void saveCurrentMap()
{
    if (gDocument.path.empty()) {
        saveMapAs();
    } else {
        saveMapFile(gDocument.path);
    }
}
