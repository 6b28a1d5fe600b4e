#include "document/recovery_copy.h"

#include <cctype>

#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/files.h"

namespace {

constexpr const char* kUnsavedMapFolder = "map/";
constexpr const char* kMapExtension = ".map";
constexpr const char* kRecoveredMark = ".recovered-";
// Gives up looking for a free name after this many numbered tries.
constexpr int kMostNumberedNames = 1000;

// A map's name as part of a file name: letters, digits, '-' and '_' kept,
// anything else (folder separators included) becomes '_'.
std::string fileNamePart(const std::string& name)
{
    std::string part;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        part += byte < 0x80 && (std::isalnum(byte) != 0 || c == '-' || c == '_') ? c : '_';
    }
    return part.empty() ? "untitled" : part;
}

// The folder (with its trailing separator) and the base name the copy is named after.
void copyFolderAndBase(const MapDocument& document, std::string& folder, std::string& base)
{
    if (document.path.empty()) {
        folder = kUnsavedMapFolder;
        base = fileNamePart(document.name);
        return;
    }
    std::size_t slash = document.path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : document.path.substr(0, slash + 1);
    base = slash == std::string::npos ? document.path : document.path.substr(slash + 1);
    const std::string extension = kMapExtension;
    if (base.size() > extension.size() &&
        base.compare(base.size() - extension.size(), extension.size(), extension) == 0) {
        base.resize(base.size() - extension.size());
    }
    if (base.empty()) {
        base = fileNamePart(document.name);
    }
}

std::string timeStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::string recoveryCopyPath(const MapDocument& document, std::time_t when)
{
    std::string folder;
    std::string base;
    copyFolderAndBase(document, folder, base);
    const std::string stem = folder + base + kRecoveredMark + timeStamp(when);
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        std::string path = stem;
        if (number > 1) {
            path += '-';
            path += std::to_string(number);
        }
        path += kMapExtension;
        if (path != document.path && queryFile(path).kind == FileKind::Missing) {
            return path;
        }
    }
    return std::string();
}

Result writeRecoveryCopy(std::time_t when, std::string& path)
{
    const std::string copy = recoveryCopyPath(gDocument, when);
    path.clear();
    if (copy.empty()) {
        return failure("every name for a recovery copy is taken");
    }
    if (Result written = replaceFile(copy, encodeMapFile(gDocument)); !written) {
        return written;
    }
    path = copy;
    return {};
}
