#include "flows/target_file.h"

#include "platform/files.h"
#include "shell/ui.h"

std::optional<std::string> prepareTargetFile(const std::string& path, const std::string& extension)
{
    if (path.empty()) {
        return std::nullopt;
    }
    // Case-sensitive search anywhere in the path, folder names included.
    std::string target = path;
    if (target.find(extension) == std::string::npos) {
        target += extension;
    }
    // An empty file, a folder or no file at all is not worth a question. The
    // file is not deleted on Yes: the caller's write replaces it only once
    // the new content is completely on disk, so a failed write keeps it.
    const FileInfo existing = queryFile(target);
    if (existing.kind == FileKind::File && existing.size > 0 &&
        messageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo) != MessageAnswer::Yes) {
        return std::nullopt;
    }
    return target;
}
