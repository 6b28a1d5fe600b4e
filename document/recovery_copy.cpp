/*
 * Names, writes and finds recovery copies of a map. A copy's path is the map file's folder and
 * base name, or the unsaved-map folder and a file-safe form of the map's name, then the recovered
 * mark, a local timestamp, an optional number and ".map". recoveryCopyPath tries numbers until a
 * name has no file, and writeRecoveryCopy encodes gDocument there. newerRecoveryCopy scans the
 * map's folder for matching names that were changed after the map.
 */
#include "document/recovery_copy.h"

#include <cctype>
#include <cstdint>
#include <vector>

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
        // Bytes of 0x80 and up are tested first, so they always become '_' whatever the locale,
        // and the cast keeps negative chars out of isalnum; "my map/2" gives "my_map_2".
        part += byte < 0x80 && (std::isalnum(byte) != 0 || c == '-' || c == '_') ? c : '_';
    }
    return part.empty() ? "untitled" : part;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder (with its trailing separator) and the base name of the copies of
// the map file at `path`; `name`, the map's name, stands in for an empty base.
void mapFolderAndBase(const std::string& path, const std::string& name, std::string& folder, std::string& base)
{
    std::size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The strict size test keeps a file named just ".map" as its own base rather than leaving it
    // empty; "maps\cave.map" gives folder "maps\" and base "cave".
    if (base.size() > std::string(kMapExtension).size() && endsWith(base, kMapExtension)) {
        base.resize(base.size() - std::string(kMapExtension).size());
    }
    if (base.empty()) {
        base = fileNamePart(name);
    }
}

// The folder (with its trailing separator) and the base name the copy is named after.
void copyFolderAndBase(const MapDocument& document, std::string& folder, std::string& base)
{
    if (document.path.empty()) {
        folder = kUnsavedMapFolder;
        base = fileNamePart(document.name);
        return;
    }
    mapFolderAndBase(document.path, document.name, folder, base);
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
    // Tries the plain stem first, then "-2" up to "-1000"; the first name that is neither the
    // map's own path nor an existing file wins.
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
    // Cleared before anything can fail, so each failure return leaves it empty.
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

std::string newerRecoveryCopy(const std::string& mapPath)
{
    const FileInfo map = queryFile(mapPath);
    std::string folder;
    std::string base;
    mapFolderAndBase(mapPath, std::string(), folder, base);
    std::vector<std::string> names;
    if (map.kind != FileKind::File || !listFolder(folder, names)) {
        return std::string();
    }
    const std::string start = base + kRecoveredMark;
    std::string newest;
    // Starting at the map's own time means only copies modified strictly after it can be chosen.
    std::int64_t newestTime = map.modified;
    for (const std::string& name : names) {
        // The name must start with the base and mark, have something after them and end in ".map":
        // with base "cave", "cave2.recovered-X.map" is skipped.
        if (name.size() <= start.size() || name.compare(0, start.size(), start) != 0 ||
            !endsWith(name, kMapExtension)) {
            continue;
        }
        const FileInfo copy = queryFile(folder + name);
        if (copy.kind == FileKind::File && copy.modified > newestTime) {
            newest = folder + name;
            newestTime = copy.modified;
        }
    }
    return newest;
}
