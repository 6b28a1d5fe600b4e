#include "flows/export_flow.h"

#include <optional>

#include "document/assembly_export.h"
#include "document/map_file.h"
#include "flows/file_outcome.h"
#include "flows/target_file.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/ui.h"

namespace {

// The map folder as the file system names it.
constexpr const char* kMapFolderPath = "map/";

// A name that could take the export out of the map folder.
bool leavesMapFolder(const std::string& fileName)
{
    return fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
           fileName == "." || fileName == "..";
}

constexpr const char* kExportFailure = "Can't export map.";

}  // namespace

// The source is built in memory and replaces an earlier file only once it is
// completely written.
void exportAssembly(const std::string& path)
{
    writeFileAndTell(path, [&path] { return replaceFile(path, assemblySource(gDocument)); }, kExportFailure);
}

void exportCurrentMap()
{
    const std::string fileName = toFileSystemName(gDocument.name);
    if (leavesMapFolder(gDocument.name) || leavesMapFolder(fileName)) {
        messageBox("OpenFile() error", kExportFailure, MessageButtons::Ok);
        printFailureReason(kMapFolderPath + fileName + ".z80",
                           "the map's name would put the export outside the map folder");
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
