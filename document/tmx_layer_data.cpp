/*
 * Turns the text of a TMX layer's data into raw bytes. decodeLayerBytes passes the work to
 * decodeInto, which base64-decodes the text and, for a compressed layer, hands the result to
 * inflateLayer for zlib or gzip or to unzstdLayer for zstd. Each step fails with a reason string,
 * and decodeLayerBytes turns that into a failure Result. Every path checks the output against
 * expectedBytes, so an oversized layer is refused as it passes that count.
 */
#include "document/tmx_layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <new>

namespace {

// 16 MiB: four times the largest layer a map may hold.
constexpr int kMaxWindowLog = 24;

// Gives the six-bit value of a character of the standard base64 alphabet, or -1 for any other
// character, which the caller refuses.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes base64, refusing output beyond `limit` bytes.
bool decodeBase64(std::string_view text, std::size_t limit, std::vector<std::uint8_t>& out, std::string& reason)
{
    // group gathers six bits per character, and bits counts those not yet output. Each byte is the
    // eight bits just above the remaining ones, and bits never exceeds 12, so bits shifted out of
    // the 32-bit group never matter. Four characters give 24 bits, or three bytes.
    std::uint32_t group = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        // Once an '=' has been seen, any further data character is refused, so padding can only
        // end the text.
        if (value < 0 || padding > 0) {
            reason = "the layer data is not base64";
            return false;
        }
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (out.size() == limit) {
                reason = "the layer data holds more bytes than the map has cells";
                return false;
            }
            out.push_back(static_cast<std::uint8_t>(group >> bits));
        }
    }
    if (padding > 2) {
        reason = "the layer data is not base64";
        return false;
    }
    return true;
}

// zlib (windowBits 15) or gzip (15 + 16) into exactly `expected` bytes.
bool inflateLayer(const std::vector<std::uint8_t>& packed, int windowBits, std::size_t expected,
                  std::vector<std::uint8_t>& bytes, std::string& reason)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        reason = "cannot start decompressing the layer";
        return false;
    }
    // One byte more than expected, to tell "exactly" from "too much".
    bytes.assign(expected + 1, 0);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    // One call with Z_FINISH is enough, because the buffer already has room for the whole output
    // plus the spare byte.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    // A 48-byte layer gets a 49-byte buffer. A stream that ends at 48 passes. One that fills the
    // 49th byte stops with a buffer error, which passes here so that the size check below can call
    // it too large.
    if (result != Z_STREAM_END && !(result == Z_BUF_ERROR && produced > expected)) {
        reason = "the layer's compressed data is damaged or cut short";
        return false;
    }
    if (produced != expected) {
        reason = "the layer decompresses to " + std::string(produced > expected ? "more" : "fewer") +
                 " bytes than the map has cells";
        return false;
    }
    bytes.resize(expected);
    return true;
}

bool unzstdLayer(const std::vector<std::uint8_t>& packed, std::size_t expected, std::vector<std::uint8_t>& bytes,
                 std::string& reason)
{
    bytes.assign(expected + 1, 0);
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (context == nullptr) {
        reason = "cannot start decompressing the layer";
        return false;
    }
    // Bounds the window a frame may ask for to what the layer can need.
    ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kMaxWindowLog);
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    ZSTD_outBuffer out{bytes.data(), bytes.size(), 0};
    // Starts nonzero so that an empty input, which skips the loop, counts as a cut-short frame.
    std::size_t result = 1;
    // Stops when the input is used up or when the spare byte past expected has been written. A
    // result of 0 ends a frame, and any input left after it is read as another frame.
    while (in.pos < in.size && out.pos < out.size) {
        result = ZSTD_decompressStream(context, &out, &in);
        if (ZSTD_isError(result)) {
            break;
        }
        if (result == 0 && in.pos == in.size) {
            break;
        }
    }
    ZSTD_freeDCtx(context);
    // An unfinished frame counts as damage only while the output has not passed expected. Once it
    // has, the size check below reports the layer as too large.
    if (ZSTD_isError(result) || (result != 0 && out.pos <= expected)) {
        reason = "the layer's compressed data is damaged or cut short";
        return false;
    }
    if (out.pos != expected) {
        reason = "the layer decompresses to " + std::string(out.pos > expected ? "more" : "fewer") +
                 " bytes than the map has cells";
        return false;
    }
    bytes.resize(expected);
    return true;
}

// decodeLayerBytes, saying why it failed in `reason`.
bool decodeInto(std::string_view text, std::string_view compression, std::size_t expectedBytes,
                std::vector<std::uint8_t>& bytes, std::string& reason)
{
    try {
        // Uncompressed bytes are the layer itself, so the decode is limited to expectedBytes as it
        // runs. bytes is cleared first because decodeBase64 appends to it.
        if (compression.empty()) {
            bytes.clear();
            if (!decodeBase64(text, expectedBytes, bytes, reason)) {
                return false;
            }
            if (bytes.size() != expectedBytes) {
                reason = "the layer data holds fewer bytes than the map has cells";
                return false;
            }
            return true;
        }
        if (compression != "zlib" && compression != "gzip" && compression != "zstd") {
            reason = "the layer compression \"" + std::string(compression) + "\" is not supported";
            return false;
        }
        std::vector<std::uint8_t> packed;
        // Base64 gives at most three bytes for every four characters, so the text's length can
        // never stop a valid decode.
        if (!decodeBase64(text, text.size(), packed, reason)) {
            return false;
        }
        if (compression == "zstd") {
            return unzstdLayer(packed, expectedBytes, bytes, reason);
        }
        // MAX_WBITS + 16 makes zlib expect a gzip header instead of a zlib header.
        return inflateLayer(packed, compression == "zlib" ? MAX_WBITS : MAX_WBITS + 16, expectedBytes, bytes,
                            reason);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory for the layer";
        return false;
    }
}

}  // namespace

Result decodeLayerBytes(std::string_view text, std::string_view compression, std::size_t expectedBytes,
                        std::vector<std::uint8_t>& bytes)
{
    std::string reason;
    if (!decodeInto(text, compression, expectedBytes, bytes, reason)) {
        return failure(reason);
    }
    return {};
}
