/*
 * Builds TMX layer payloads in a chain. gidBytes lays out each gid as four little-endian bytes,
 * compress packs those bytes, base64 encodes the result, and base64Data wraps it in a <data>
 * element that names the compression.
 */
#include "tests/support/tmx_layers.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>

std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t gid : gids) {
        for (int i = 0; i < 4; ++i) {
            // Low byte first: gid 0x01020304 becomes 04 03 02 01.
            bytes.push_back(static_cast<std::uint8_t>(gid >> (8 * i)));
        }
    }
    return bytes;
}

std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The final group may hold only one or two bytes.
        const std::size_t rest = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = bytes[i] << 16;
        group |= rest > 1 ? bytes[i + 1] << 8 : 0;
        group |= rest > 2 ? bytes[i + 2] : 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes give n + 1 characters, and the rest of the four are '='. One byte gives two
            // characters and "==".
            out += k <= rest ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, const std::string& compression)
{
    if (compression.empty()) {
        return bytes;
    }
    std::vector<std::uint8_t> out;
    if (compression == "zstd") {
        out.resize(ZSTD_compressBound(bytes.size()));
        // The buffer is sized to the bound, then shrunk to the size returned; level 3.
        out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
        return out;
    }
    z_stream stream{};
    // windowBits 31 writes a gzip wrapper and 15 a zlib one, so any name other than "zstd" or
    // "gzip" yields zlib.
    deflateInit2(&stream, 9, Z_DEFLATED, compression == "gzip" ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // One Z_FINISH call suffices because the buffer was sized from deflateBound.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64Data(const std::vector<std::uint8_t>& bytes, const std::string& compression)
{
    // No compression attribute at all when the bytes stay unpacked.
    const std::string attribute = compression.empty() ? "" : R"( compression=")" + compression + "\"";
    // The newline and spaces indent the payload inside the element.
    return R"(<data encoding="base64")" + attribute + ">\n   " + base64(compress(bytes, compression)) + "\n  </data>";
}
