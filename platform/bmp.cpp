// Windows bitmap decoder: core, info and V4/V5 headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, with bit-field masks, or run-length encoded
// (RLE8, RLE4); either row order. Every size is checked in 64-bit arithmetic
// against the buffer before use.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/image_file.h"

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMaxHeaderSize = 1024;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

std::uint16_t readU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel held in a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;  // mask >> shift; 0 when the channel is absent
    int bits = 0;
};

Channel makeChannel(std::uint32_t mask)
{
    Channel channel;
    channel.mask = mask;
    if (mask == 0) {
        return channel;
    }
    while (((mask >> channel.shift) & 1u) == 0) {
        ++channel.shift;
    }
    channel.maximum = mask >> channel.shift;
    for (std::uint32_t rest = channel.maximum; rest != 0; rest >>= 1) {
        ++channel.bits;
    }
    return channel;
}

std::uint8_t channelValue(const Channel& channel, std::uint32_t pixel)
{
    if (channel.maximum == 0) {
        return 0;
    }
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.bits > 8) {
        return static_cast<std::uint8_t>(value >> (channel.bits - 8));
    }
    const std::uint64_t full = (std::uint64_t{1} << channel.bits) - 1;
    return static_cast<std::uint8_t>((value * 255 + full / 2) / full);
}

// What the headers say, after validation.
struct BmpLayout {
    std::uint32_t headerSize = 0;  // of the core, info or V4/V5 header
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t pixelOffset = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t paletteOffset = 0;
    std::uint64_t paletteEntries = 0;
    int paletteEntrySize = 4;
    Channel red;
    Channel green;
    Channel blue;
    Channel alpha;
};

bool isRunLength(const BmpLayout& layout)
{
    return layout.compression == kBiRle8 || layout.compression == kBiRle4;
}

// Reads the masks for bit-field images (or the fixed ones of plain 16 and 32
// bits) and says where the colour table begins.
bool readMasks(const std::uint8_t* data, std::uint64_t size, std::uint32_t headerSize, BmpLayout& layout,
               std::string& reason)
{
    std::uint64_t tableStart = kFileHeaderSize + headerSize;
    if (layout.compression == kBiRgb || isRunLength(layout)) {
        if (layout.bitsPerPixel == 16) {
            layout.red = makeChannel(0x7C00);
            layout.green = makeChannel(0x03E0);
            layout.blue = makeChannel(0x001F);
        }
        layout.paletteOffset = tableStart;
        return true;
    }
    if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32) {
        reason = "bit-field masks with " + std::to_string(layout.bitsPerPixel) + " bits per pixel";
        return false;
    }
    // After a 40-byte header the masks follow it; longer headers hold them,
    // with an alpha mask from 56 bytes on.
    const bool hasAlphaMask = layout.compression == kBiAlphaBitfields || headerSize >= 56;
    const std::uint64_t maskBytes = hasAlphaMask ? 16 : 12;
    const std::uint64_t masksAt = kFileHeaderSize + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
        tableStart += maskBytes;
    }
    if (masksAt + maskBytes > size) {
        reason = "the colour masks are cut short";
        return false;
    }
    layout.red = makeChannel(readU32(data + masksAt));
    layout.green = makeChannel(readU32(data + masksAt + 4));
    layout.blue = makeChannel(readU32(data + masksAt + 8));
    if (hasAlphaMask) {
        layout.alpha = makeChannel(readU32(data + masksAt + 12));
    }
    layout.paletteOffset = tableStart;
    return true;
}

// Reads the file header and the core, info or V4/V5 header into `layout`,
// with the colour masks; refuses what cannot be read at all.
bool readHeader(const std::uint8_t* data, std::uint64_t size, BmpLayout& layout, std::string& reason)
{
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        reason = "the file does not start with \"BM\"";
        return false;
    }
    if (size < kFileHeaderSize + 4) {
        reason = "the file header is cut short";
        return false;
    }
    const std::uint32_t headerSize = readU32(data + 14);
    if ((headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize) || headerSize > kMaxHeaderSize) {
        reason = "a header of " + std::to_string(headerSize) + " bytes is not supported";
        return false;
    }
    if (kFileHeaderSize + headerSize > size) {
        reason = "the header is cut short";
        return false;
    }
    layout.headerSize = headerSize;
    layout.pixelOffset = readU32(data + 10);
    if (headerSize == kCoreHeaderSize) {
        layout.width = readU16(data + 18);
        layout.height = readU16(data + 20);
        layout.bitsPerPixel = readU16(data + 24);
        layout.paletteEntrySize = 3;
    } else {
        layout.width = static_cast<std::int32_t>(readU32(data + 18));
        layout.height = static_cast<std::int32_t>(readU32(data + 22));
        layout.bitsPerPixel = readU16(data + 28);
        layout.compression = readU32(data + 30);
        const std::uint32_t coloursUsed = readU32(data + 46);
        if (layout.compression != kBiRgb && layout.compression != kBiBitfields &&
            layout.compression != kBiAlphaBitfields && !isRunLength(layout)) {
            reason = "unknown compression " + std::to_string(layout.compression);
            return false;
        }
        layout.paletteEntries = coloursUsed;
    }
    return readMasks(data, size, headerSize, layout, reason);
}

// Checks that the headers describe an image we decode and that its pixels lie
// inside the file; fits the colour table to the room the file gives it.
bool checkLayout(std::uint64_t size, BmpLayout& layout, std::string& reason)
{
    if (layout.height < 0) {
        layout.topDown = true;
        layout.height = -layout.height;
    }
    const int bpp = layout.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        reason = std::to_string(bpp) + " bits per pixel is not supported";
        return false;
    }
    if (isRunLength(layout)) {
        if (bpp != (layout.compression == kBiRle8 ? 8 : 4)) {
            reason = "RLE" + std::to_string(layout.compression == kBiRle8 ? 8 : 4) + " on " +
                     std::to_string(bpp) + " bits per pixel";
            return false;
        }
        // Run-length images are stored bottom-up only.
        if (layout.topDown) {
            reason = "a run-length image stored top-down";
            return false;
        }
    }
    if (layout.width <= 0 || layout.height <= 0 || layout.width * layout.height > kMaxDecodedPixels) {
        reason = "the size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                 " is empty or too large";
        return false;
    }
    // The colour table: at most 2^bpp entries and never past the pixel data
    // or the end of the buffer; indices beyond it decode as black.
    if (bpp <= 8) {
        const std::uint64_t full = std::uint64_t{1} << bpp;
        if (layout.paletteEntries == 0 || layout.paletteEntries > full) {
            layout.paletteEntries = full;
        }
        const std::uint64_t tableEnd = layout.pixelOffset < size ? layout.pixelOffset : size;
        const std::uint64_t room =
            tableEnd > layout.paletteOffset ? (tableEnd - layout.paletteOffset) / layout.paletteEntrySize : 0;
        if (layout.paletteEntries > room) {
            layout.paletteEntries = room;
        }
    } else {
        layout.paletteEntries = 0;
    }
    layout.rowBytes = (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(bpp) + 31) / 32 * 4;
    const std::uint64_t lastRowBytes = (static_cast<std::uint64_t>(layout.width) * bpp + 7) / 8;
    if (layout.pixelOffset < kFileHeaderSize + layout.headerSize || layout.pixelOffset > size) {
        reason = "the pixel data lies outside the file";
        return false;
    }
    if (isRunLength(layout)) {
        return true;
    }
    const std::uint64_t needed =
        layout.rowBytes * static_cast<std::uint64_t>(layout.height - 1) + lastRowBytes;
    if (needed > size - layout.pixelOffset) {
        reason = "the pixel data is cut short";
        return false;
    }
    return true;
}

// Colour of table entry `index`; black when the table has no such entry.
void paletteColour(const std::uint8_t* data, const BmpLayout& layout, std::uint32_t index, std::uint8_t* out)
{
    if (index >= layout.paletteEntries) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const std::uint8_t* entry = data + layout.paletteOffset + std::uint64_t{index} * layout.paletteEntrySize;
    out[0] = entry[2];
    out[1] = entry[1];
    out[2] = entry[0];
}

// Draws the codes of a run-length image into `image` through the colour
// table. Runs and literal groups are clipped to the image; pixels that no
// code reaches (after a delta, an early end of line or end of bitmap, or data
// that stops without an end code) keep what the image held.
struct RunLengthDecoder {
    const std::uint8_t* file;
    const BmpLayout& layout;
    Image& image;
    std::int64_t x = 0;
    std::int64_t row = 0;  // counted from the bottom, as stored

    void put(std::uint8_t index)
    {
        if (x < layout.width && row < layout.height) {
            const auto y = static_cast<int>(layout.height - 1 - row);
            paletteColour(file, layout, index, pixelAt(image, static_cast<int>(x), y));
        }
        ++x;
    }

    // The n-th pixel of a group whose bytes start at `bytes`.
    std::uint8_t pixelOf(const std::uint8_t* bytes, std::uint64_t n) const
    {
        if (layout.compression == kBiRle8) {
            return bytes[n];
        }
        return static_cast<std::uint8_t>((bytes[n / 2] >> ((n & 1) != 0 ? 0 : 4)) & 0x0F);
    }

    void putLiteral(const std::uint8_t* bytes, std::uint64_t pixels)
    {
        for (std::uint64_t n = 0; n < pixels && x < layout.width; ++n) {
            put(pixelOf(bytes, n));
        }
    }

    void decode(const std::uint8_t* data, std::uint64_t begin, std::uint64_t end)
    {
        const bool rle4 = layout.compression == kBiRle4;
        std::uint64_t at = begin;
        while (end - at >= 2 && row < layout.height) {
            const std::uint8_t count = data[at];
            const std::uint8_t code = data[at + 1];
            at += 2;
            if (count > 0) {
                // A run repeats one byte: RLE8 one index, RLE4 two alternating.
                for (std::uint64_t n = 0; n < count && x < layout.width; ++n) {
                    put(rle4 ? static_cast<std::uint8_t>((code >> ((n & 1) != 0 ? 0 : 4)) & 0x0F) : code);
                }
                continue;
            }
            if (code == 0) {  // end of line
                x = 0;
                ++row;
            } else if (code == 1) {  // end of bitmap
                return;
            } else if (code == 2) {  // delta: move right and up
                if (end - at < 2) {
                    return;
                }
                x += data[at];
                row += data[at + 1];
                at += 2;
            } else {  // literal group of `code` pixels, padded to 16 bits
                const std::uint64_t bytes = rle4 ? (code + 1u) / 2 : code;
                if (end - at < bytes) {  // the data stops inside the group
                    putLiteral(data + at, rle4 ? (end - at) * 2 : end - at);
                    return;
                }
                putLiteral(data + at, code);
                at += bytes + (bytes & 1);
                if (at > end) {
                    return;
                }
            }
        }
    }
};

// Decodes one file row into image row `out`; returns whether any alpha value
// was non-zero (32 bits per pixel only).
bool decodeRow(const std::uint8_t* data, const BmpLayout& layout, const std::uint8_t* row, std::uint8_t* out)
{
    const int bpp = layout.bitsPerPixel;
    const std::int64_t width = layout.width;
    bool anyAlpha = false;
    for (std::int64_t x = 0; x < width; ++x) {
        switch (bpp) {
        case 1:
            paletteColour(data, layout, (row[x >> 3] >> (7 - (x & 7))) & 1u, out);
            out += 3;
            break;
        case 4:
            paletteColour(data, layout, (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0Fu, out);
            out += 3;
            break;
        case 8:
            paletteColour(data, layout, row[x], out);
            out += 3;
            break;
        case 16: {
            const std::uint32_t pixel = readU16(row + x * 2);
            out[0] = channelValue(layout.red, pixel);
            out[1] = channelValue(layout.green, pixel);
            out[2] = channelValue(layout.blue, pixel);
            out += 3;
            break;
        }
        case 24:
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3];
            out += 3;
            break;
        default: {
            const std::uint8_t* p = row + x * 4;
            if (layout.compression == kBiRgb) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
            } else {
                const std::uint32_t pixel = readU32(p);
                out[0] = channelValue(layout.red, pixel);
                out[1] = channelValue(layout.green, pixel);
                out[2] = channelValue(layout.blue, pixel);
                out[3] = layout.alpha.maximum != 0 ? channelValue(layout.alpha, pixel) : 255;
            }
            anyAlpha = anyAlpha || out[3] != 0;
            out += 4;
            break;
        }
        }
    }
    return anyAlpha;
}

// A run-length image: every pixel starts as colour 0 of the table, the
// background of pixels the codes skip.
void decodeRunLength(const std::uint8_t* data, std::size_t size, const BmpLayout& layout, Image& decoded)
{
    std::uint8_t background[3];
    paletteColour(data, layout, 0, background);
    for (int y = 0; y < decoded.height; ++y) {
        std::uint8_t* out = pixelAt(decoded, 0, y);
        for (int x = 0; x < decoded.width; ++x, out += 3) {
            out[0] = background[0];
            out[1] = background[1];
            out[2] = background[2];
        }
    }
    RunLengthDecoder decoder{data, layout, decoded};
    decoder.decode(data, layout.pixelOffset, size);
}

// Decodes into `image`, or says why not (without the "BMP: " that every
// reason of decodeBmp starts with).
bool decodeInto(const std::uint8_t* data, std::size_t size, Image& image, std::string& reason)
{
    BmpLayout layout;
    reason = "not a readable image";
    if (data == nullptr || !readHeader(data, size, layout, reason) || !checkLayout(size, layout, reason)) {
        return false;
    }
    const PixelFormat format = layout.bitsPerPixel == 32 ? PixelFormat::Rgba32 : PixelFormat::Rgb24;
    Image decoded;
    if (!createImage(decoded, static_cast<int>(layout.width), static_cast<int>(layout.height), format)) {
        reason = "not enough memory for the image";
        return false;
    }
    if (isRunLength(layout)) {
        decodeRunLength(data, size, layout, decoded);
        image = std::move(decoded);
        return true;
    }
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < layout.height; ++y) {
        const std::int64_t fileRow = layout.topDown ? y : layout.height - 1 - y;
        const std::uint8_t* row = data + layout.pixelOffset + static_cast<std::uint64_t>(fileRow) * layout.rowBytes;
        anyAlpha = decodeRow(data, layout, row, pixelAt(decoded, 0, static_cast<int>(y))) || anyAlpha;
    }
    // A 32-bit file whose alpha bytes are all zero did not mean transparency.
    if (format == PixelFormat::Rgba32 && !anyAlpha) {
        for (int y = 0; y < decoded.height; ++y) {
            std::uint8_t* p = pixelAt(decoded, 0, y);
            for (int x = 0; x < decoded.width; ++x, p += 4) {
                p[3] = 255;
            }
        }
    }
    image = std::move(decoded);
    return true;
}

}  // namespace

Result decodeBmp(const std::uint8_t* data, std::size_t size, Image& image)
{
    std::string why;
    if (!decodeInto(data, size, image, why)) {
        return failure("BMP: " + why);
    }
    return {};
}
