// export: the Z80 source of a map, the editor's Export byte for byte unless
// another data directive is asked for.

#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"
#include "document/assembly_export.h"

namespace {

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

}  // namespace

int runExport(const Arguments& arguments)
{
    const std::string directive = arguments.directive.value_or(std::string(kDefaultDirective));
    if (!isDirectiveWord(directive)) {
        return usageError("the directive " + inQuotes(directive) +
                          " must be one word without spaces or control characters");
    }
    MapDocument document;
    MapReadInfo info;
    if (!readMap(arguments.operands[0], document, info)) {
        return kExitFailed;
    }
    // Written piece by piece, never held whole.
    return writeOutputWith(arguments.output.value_or(kStandardStreamName), [&](const ByteSink& sink) {
        return writeAssemblySource(document, directive, [&sink](std::string_view piece) {
            return sink(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        });
    });
}
