#include "document/target_file.h"

#include "platform/files.h"
#include "platform/ui.h"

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
    // An empty file, a folder or no file at all is not worth a question.
    const FileInfo existing = queryFile(target);
    if (existing.kind == FileKind::File && existing.size > 0) {
        if (messageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo) !=
            MessageAnswer::Yes) {
            return std::nullopt;
        }
        // A failed delete is left to the caller's write, which replaces the
        // file or reports its own failure.
        deleteFile(target);
    }
    return target;
}
