/*
 * Loads and saves the open map and points out newer recovery copies, joining the file codec to the
 * editor's messages. Loading reads and decodes into a separate document, so a failure leaves
 * gDocument as it was. Saving runs through writeFileAndTell and marks the document saved only on
 * success. Saving a map that has no path falls back to Save as.
 */
#include "flows/map_file_flow.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "document/map_document.h"
#include "document/map_file.h"
#include "document/recovery_copy.h"
#include "flows/file_outcome.h"
#include "flows/target_file.h"
#include "platform/files.h"
#include "shell/ui.h"

bool loadMapFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    MapDocument loaded;
    Result read = readWholeFile(path, bytes);
    if (read) {
        read = decodeMapFile(bytes.data(), bytes.size(), loaded);
    }
    if (!read) {
        messageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok);
        printFailureReason(path, read.reason);
        return false;
    }
    // Set only after a successful decode; then the whole document is moved into place.
    loaded.path = path;
    openDocument(std::move(loaded));
    return true;
}

// The whole file is built in memory and replaces the old one only once it is
// completely on disk, so a failed save leaves an earlier file intact.
void saveMapFile(const std::string& path)
{
    if (!writeFileAndTell(path, [&path] { return replaceFile(path, encodeMapFile(gDocument)); },
                          "Can't save map !")) {
        return;
    }
    // Reached only after a complete write, so a failed save leaves the saved state as it was.
    markDocumentSaved(path);
}

void saveMapAs()
{
    const std::string chosen = saveFileDialog("Save as...", kMapFolder, kMapFilter);
    const std::optional<std::string> target = prepareTargetFile(chosen, ".map");
    // No path when the chosen name was empty or replacing the file was refused.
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

void tellOfRecoveryCopy(const std::string& mapPath)
{
    const std::string copy = newerRecoveryCopy(mapPath);
    if (copy.empty()) {
        return;
    }
    const std::string text = "The recovery copy " + copy + " holds changes newer than " + mapPath +
                             ". To take them back, open it, then Save as... over " + mapPath + ".";
    std::fprintf(stderr, "tessellor: %s\n", text.c_str());
    std::fflush(stderr);
    messageBox("Tessellor", text, MessageButtons::Ok);
}
