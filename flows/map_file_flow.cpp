#include "flows/map_file_flow.h"

#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "document/edit_history.h"
#include "document/map_file.h"
#include "flows/target_file.h"
#include "platform/files.h"
#include "shell/ui.h"

bool loadMapFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    MapDocument loaded;
    if (!readWholeFile(path, bytes) || !decodeMapFile(bytes.data(), bytes.size(), loaded)) {
        messageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok);
        return false;
    }
    loaded.path = path;
    // Only the square tool moves its dirty rectangle; loading keeps it.
    loaded.squareDirtyRect = gDocument.squareDirtyRect;
    gDocument = std::move(loaded);
    gDocumentState = DocumentState::Saved;
    clearEditHistory();
    return true;
}

// The whole file is built in memory and replaces the old one only once it is
// completely on disk, so a failed save leaves an earlier file intact.
void saveMapFile(const std::string& path)
{
    bool written = false;
    try {
        written = replaceFile(path, encodeMapFile(gDocument));
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!written) {
        messageBox("OpenFile() error", "Can't save map !", MessageButtons::Ok);
        return;
    }
    gDocument.path = path;
    gDocumentState = DocumentState::Saved;
    markHistorySaved();
    playDing();
}

void saveMapAs()
{
    const std::string chosen = saveFileDialog("Save as...", kMapFolder, kMapFilter);
    const std::optional<std::string> target = prepareTargetFile(chosen, ".map");
    if (!target) {
        return;
    }
    saveMapFile(*target);
}

void saveCurrentMap()
{
    if (gDocument.path.empty()) {
        saveMapAs();
    } else {
        saveMapFile(gDocument.path);
    }
}
