/*
 * Writes a map as C source and checks the map's name before it names the array. writeCSource
 * builds the size comment and the #defines into the head of a RowTextLayout. It then leaves the
 * rows, their separators and the closing brace to writeDecimalRows, which hands the text to the
 * sink in pieces. The macro names are the map name upper-cased, with _WIDTH and _HEIGHT appended.
 */
#include "document/c_export.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/text.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// The keywords of C from C89 to C23 that have no leading underscore (those
// with one are reserved names as a whole), and "asm", a keyword of GCC's
// default dialect.
constexpr std::string_view kCKeywords[] = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "char", "const", "constexpr",
    "continue", "default", "do", "double", "else", "enum", "extern", "false", "float", "for",
    "goto", "if", "inline", "int", "long", "nullptr", "register", "restrict", "return", "short",
    "signed", "sizeof", "static", "static_assert", "struct", "switch", "thread_local", "true",
    "typedef", "typeof", "typeof_unqual", "union", "unsigned", "void", "volatile", "while",
};

std::string upperCase(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return upper;
}

}  // namespace

CNameFault findCNameFault(const std::string& name)
{
    if (!isPlainIdentifier(name)) {
        return CNameFault::NotAnIdentifier;
    }
    // Two leading underscores, or an underscore and a capital, are refused: "__x" and "_X" are
    // Reserved, while "_x" and "_" pass.
    const bool reservedSpelling =
        name[0] == '_' && name.size() > 1 && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'));
    const bool keyword = std::find(std::begin(kCKeywords), std::end(kCKeywords), name) != std::end(kCKeywords);
    return reservedSpelling || keyword ? CNameFault::Reserved : CNameFault::None;
}

bool writeCSource(const MapDocument& document, const TextSink& sink)
{
    // A map named level1 gives the macros LEVEL1_WIDTH and LEVEL1_HEIGHT.
    const std::string macro = upperCase(document.name);
    RowTextLayout layout;
    layout.head = "/* " + document.name + ": ";
    appendDecimal(layout.head, document.width);
    layout.head += " x ";
    appendDecimal(layout.head, document.height);
    layout.head += std::string(" cells */") + kLineEnd + "#define " + macro + "_WIDTH ";
    appendDecimal(layout.head, document.width);
    layout.head += kLineEnd + ("#define " + macro + "_HEIGHT ");
    appendDecimal(layout.head, document.height);
    layout.head += kLineEnd;
    // A file giving a side of 0 or less leaves no cells, so only the head is written, as a single
    // piece.
    if (document.tiles.cells.empty()) {
        return sink(layout.head);
    }
    // The bounds use the macros, height first, so the array is indexed [y][x] in the order the
    // rows are written.
    layout.head += std::string(kLineEnd) + "const unsigned char " + document.name + "[" + macro + "_HEIGHT][" +
                   macro + "_WIDTH] = {" + kLineEnd;
    layout.rowStart = "\t{";
    layout.rowEnd = std::string("},") + kLineEnd;
    // The last row's initialiser ends without a comma before the closing brace.
    layout.lastRowEnd = std::string("}") + kLineEnd;
    layout.tail = std::string("};") + kLineEnd;
    return writeDecimalRows(document.tiles, layout, sink);
}
