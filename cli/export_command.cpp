// export: a map as data for a game build. asm is the Z80 source, the editor's
// Export byte for byte unless another data directive is asked for; c is a C
// array for C compilers; bin is one byte per cell for an assembler's incbin.

#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "document/assembly_export.h"
#include "document/binary_export.h"
#include "document/c_export.h"
#include "platform/text.h"

namespace {

enum class ExportFormat { Asm, C, Bin };

struct FormatName {
    const char* word;
    ExportFormat format;
};

constexpr FormatName kFormats[] = {
    {"asm", ExportFormat::Asm},
    {"c", ExportFormat::C},
    {"bin", ExportFormat::Bin},
};

// A data directive must be one word an assembler can take.
bool isDirectiveWord(const std::string& directive)
{
    if (directive.empty()) {
        return false;
    }
    return std::none_of(directive.begin(), directive.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

// The format and directive the command line asks for; reports wrong usage.
bool parseFormat(const Arguments& arguments, ExportFormat& format, std::string& directive)
{
    const std::string word = arguments.format.value_or("asm");
    const auto known = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [&word](const FormatName& name) { return word == name.word; });
    if (known == std::end(kFormats)) {
        usageError("export: unknown format " + inQuotes(word) + " (asm, c or bin)");
        return false;
    }
    format = known->format;
    if (arguments.directive && format != ExportFormat::Asm) {
        usageError("export: --directive goes with --format asm only");
        return false;
    }
    directive = arguments.directive.value_or(std::string(kDefaultDirective));
    if (!isDirectiveWord(directive)) {
        usageError("the directive " + inQuotes(directive) + " must be one word without spaces or control characters");
        return false;
    }
    return true;
}

constexpr const char* kRenameHint = "; give the map another with tessellor-cli rename MAP NAME";

// Whether the map can be written in `format`: C needs a name that can name
// the array, and C and bin need cells that fit in a byte. Reports why not.
bool canExport(const std::string& mapPath, const MapDocument& document, ExportFormat format)
{
    if (format == ExportFormat::Asm) {
        return true;
    }
    if (format == ExportFormat::C) {
        const std::string name = inQuotes(cp1252ToUtf8(document.name));
        switch (findCNameFault(document.name)) {
        case CNameFault::NotAnIdentifier:
            fail(mapPath, "the name " + name +
                              " is not a C identifier (a letter or _ first, then letters, digits and _)" +
                              kRenameHint);
            return false;
        case CNameFault::Reserved:
            fail(mapPath, "the name " + name + " is a C keyword or a name that C keeps for its compilers" +
                              kRenameHint);
            return false;
        case CNameFault::None:
            break;
        }
    }
    const CellsOutsideBytes outside = findCellsOutsideBytes(document.tiles);
    if (outside.count > 0) {
        fail(mapPath, "cell " + std::to_string(outside.x) + "," + std::to_string(outside.y) + " holds " +
                          std::to_string(outside.value) + ", which no byte holds (cells outside 0..255: " +
                          std::to_string(outside.count) + "; tessellor-cli check lists them)");
        return false;
    }
    return true;
}

}  // namespace

int runExport(const Arguments& arguments)
{
    ExportFormat format = ExportFormat::Asm;
    std::string directive;
    if (!parseFormat(arguments, format, directive)) {
        return kExitUsage;
    }
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    MapReadInfo info;
    if (!readMap(mapPath, document, info) || !canExport(mapPath, document, format)) {
        return kExitFailed;
    }
    // Written piece by piece, never held whole.
    return writeOutputWith(arguments.output.value_or(kStandardStreamName), [&](const ByteSink& sink) {
        const TextSink pieces = [&sink](std::string_view piece) {
            return sink(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        };
        switch (format) {
        case ExportFormat::C:
            return writeCSource(document, pieces);
        case ExportFormat::Bin:
            return writeCellBytes(document.tiles, pieces);
        case ExportFormat::Asm:
            break;
        }
        return writeAssemblySource(document, directive, pieces);
    });
}
