#include "document/map_file.h"

#include <algorithm>
#include <new>
#include <utility>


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

    // Fills `cells` in order: whole integers straight from the bytes, then
    // the short or missing ones through readInt32.
    void readInt32s(std::vector<std::int32_t>& cells)
    {
        const std::size_t whole = std::min(cells.size(), (size - offset) / 4);
        const std::uint8_t* bytes = data + offset;
        for (std::size_t i = 0; i < whole; ++i, bytes += 4) {
            cells[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                                 static_cast<std::uint32_t>(bytes[1]) << 8 |
                                                 static_cast<std::uint32_t>(bytes[2]) << 16 |
                                                 static_cast<std::uint32_t>(bytes[3]) << 24);
        }
        offset += 4 * whole;
        for (std::size_t i = whole; i < cells.size(); ++i) {
            cells[i] = readInt32();
        }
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

constexpr const char* kNoMemory = "not enough memory for the map";

// Why the file is refused.
Result refuse(const std::string& text)
{
    return failure(".map: " + text);
}

std::uint64_t cellCount(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

}  // namespace

Result decodeMapFile(const std::uint8_t* data, std::size_t size, MapDocument& document,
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
        const std::string side = std::to_string(kMaxMapSide);
        return refuse("the map is too large to load (the limit is " + side + " x " + side + " cells)");
    }

    std::string name;
    TileGrid tiles;
    try {
        name.assign(reinterpret_cast<const char*>(data), nameLength);
    } catch (const std::bad_alloc&) {
        return refuse(kNoMemory);
    }
    if (!makeZeroGrid(tiles, width, height)) {
        return refuse(kNoMemory);
    }
    reader.readInt32s(tiles.cells);

    if (info != nullptr) {
        const std::uint64_t announced = headerEnd + 4 * cellCount(width, height);
        info->shorterThanAnnounced = size < announced;
        info->longerThanAnnounced = size > announced;
    }
    document.name = std::move(name);
    document.width = width;
    document.height = height;
    document.tiles = std::move(tiles);
    return {};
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

