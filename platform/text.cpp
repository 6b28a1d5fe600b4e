/*
 * Converts between Windows-1252 and UTF-8 through one 32-entry table for the bytes 0x80 to 0x9F,
 * every other byte standing for the code point of its own value. cp1252ToUtf8 maps each byte
 * through codePointOf and appendUtf8. utf8ToCp1252 takes the reverse path, nextCodePoint then
 * byteOf for each character, and builds into a local string so its output is untouched on failure.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves
// undefined map to the C1 control of the same value so that conversion is
// lossless both ways.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 up are their own code point, so only 0x80 to 0x9F need the table.
char32_t codePointOf(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The Windows-1252 byte of a code point; false when there is none.
bool byteOf(char32_t codePoint, char& byte)
{
    // The direct ranges are tried first; a code point from 0x80 to 0x9F gets a byte only if the
    // table holds it, which keeps the mapping one-to-one both ways.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<char>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Writes one to three bytes; four are never needed here, because every code point codePointOf
    // yields is below 0x10000.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at `pos`, advancing it; false for malformed,
// overlong or surrogate sequences.
bool nextCodePoint(const std::string& utf8, std::size_t& pos, char32_t& c)
{
    // The only caller keeps pos below the size, so the lead byte is always there.
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    int extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    }
    // The lead byte's high bits give the number of continuation bytes and the smallest code point
    // that length may carry; a stray continuation byte or a lead from 0xF8 up is refused.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        minimum = 0x80;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        minimum = 0x800;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        minimum = 0x10000;
        c = lead & 0x07;
    } else {
        return false;
    }
    // The lead and all `extra` continuation bytes must lie before the end of the string.
    if (utf8.size() - pos <= static_cast<std::size_t>(extra)) {
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms such as C0 80 (0 is below the two-byte minimum 0x80), values past
    // U+10FFFF and the UTF-16 surrogate range.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return true;
}

}  // namespace

std::string cp1252ToUtf8(const std::string& cp1252)
{
    std::string utf8;
    utf8.reserve(cp1252.size());
    for (const char byte : cp1252) {
        appendUtf8(utf8, codePointOf(static_cast<unsigned char>(byte)));
    }
    return utf8;
}

bool utf8ToCp1252(const std::string& utf8, std::string& cp1252)
{
    std::string result;
    result.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        char byte = 0;
        // Stops at the first malformed or unmappable character, leaving `cp1252` as it was.
        if (!nextCodePoint(utf8, pos, c) || !byteOf(c, byte)) {
            return false;
        }
        result += byte;
    }
    cp1252.swap(result);
    return true;
}

// File-system names on this platform are UTF-8, so this is the same conversion as for display.
std::string toFileSystemName(const std::string& cp1252)
{
    return cp1252ToUtf8(cp1252);
}

bool isPlainIdentifier(const std::string& name)
{
    const auto isLetter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (name.empty() || !isLetter(name[0])) {
        return false;
    }
    // The first character is tested again here; digits can pass only from the second character on.
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}
