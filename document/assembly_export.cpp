#include "document/assembly_export.h"

#include <charconv>
#include <new>

#include "document/map_file.h"
#include "document/target_file.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The map folder as the file system names it.
constexpr const char* kMapFolderPath = "map/";
constexpr const char* kLineEnd = "\r\n";

// Signed decimal without leading zeros, plus sign or spaces, whatever the locale.
void appendNumber(std::string& out, std::int32_t value)
{
    char digits[12];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A name that could take the export out of the map folder.
bool leavesMapFolder(const std::string& fileName)
{
    return fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
           fileName == "." || fileName == "..";
}

void showExportFailure()
{
    messageBox("OpenFile() error", "Can't export map.", MessageButtons::Ok);
}

}  // namespace

// One line per row of the grid; a map without cells has none.
std::string assemblySource(const MapDocument& document, std::string_view directive)
{
    const TileGrid& tiles = document.tiles;
    // A tab, the directive and one space open every data line.
    std::string rowPrefix(1, '\t');
    rowPrefix.append(directive);
    rowPrefix += ' ';
    std::string out;
    // At most 11 characters and a comma per cell.
    out.reserve(document.name.size() + 32 + tiles.cells.size() * 12 +
                static_cast<std::size_t>(tiles.height + 1) * (rowPrefix.size() + 2));
    out += document.name;
    out += ':';
    out += kLineEnd;
    out += rowPrefix;
    appendNumber(out, document.width);
    out += ',';
    appendNumber(out, document.height);
    out += kLineEnd;
    for (int y = 0; y < tiles.height; ++y) {
        out += rowPrefix;
        for (int x = 0; x < tiles.width; ++x) {
            if (x > 0) {
                out += ',';
            }
            appendNumber(out, tiles.at(x, y));
        }
        out += kLineEnd;
    }
    return out;
}

// The source is built in memory and replaces an earlier file only once it is
// completely written.
void exportAssembly(const std::string& path)
{
    bool written = false;
    try {
        written = replaceFile(path, assemblySource(gDocument));
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!written) {
        showExportFailure();
        return;
    }
    playDing();
}

void exportCurrentMap()
{
    const std::string fileName = toFileSystemName(gDocument.name);
    if (leavesMapFolder(gDocument.name) || leavesMapFolder(fileName)) {
        showExportFailure();
        return;
    }
    exportAssembly(kMapFolderPath + fileName + ".z80");
}

void exportMapAs()
{
    const std::string chosen = saveFileDialog("Export as...", kMapFolder, "z80 (*.z80)|*.z80");
    const std::optional<std::string> target = prepareTargetFile(chosen, ".z80");
    if (target) {
        exportAssembly(*target);
    }
}
