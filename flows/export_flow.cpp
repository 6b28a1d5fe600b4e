#include "flows/export_flow.h"

#include <new>
#include <optional>

#include "document/assembly_export.h"
#include "document/map_file.h"
#include "flows/target_file.h"
#include "platform/files.h"
#include "shell/ui.h"
#include "platform/text.h"

namespace {

// The map folder as the file system names it.
constexpr const char* kMapFolderPath = "map/";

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
