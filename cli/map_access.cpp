#include "cli/map_access.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "cli/messages.h"
#include "platform/image_file.h"

namespace {

// The ".map" file mapped for reading, if any. Reading bytes that another
// program cut off meanwhile raises SIGBUS; the command then fails as a short
// read would, instead of crashing.
const char* gMappedPath = nullptr;

// Only async-signal-safe calls.
void onBusError(int)
{
    for (const char* text : {"tessellor-cli: ", gMappedPath, ": ", kCannotRead, "\n"}) {
        (void)!::write(STDERR_FILENO, text, std::strlen(text));
    }
    ::_exit(kExitFailed);
}

}  // namespace

bool mapMapFile(const std::string& path, MappedFile& file)
{
    if (!mapWholeFile(path, file)) {
        fail(path, kCannotRead);
        return false;
    }
    if (file.size == 0) {
        fail(path, "the file is empty, so it holds no map");
        return false;
    }
    gMappedPath = path.c_str();
    std::signal(SIGBUS, onBusError);
    return true;
}

void releaseMapFile(MappedFile& file)
{
    std::signal(SIGBUS, SIG_DFL);
    gMappedPath = nullptr;
    unmapFile(file);
}

bool readMap(const std::string& path, MapDocument& document, MapReadInfo& info)
{
    MappedFile file;
    if (!mapMapFile(path, file)) {
        return false;
    }
    const bool decoded = decodeMapCells(file.data, file.size, document, &info);
    releaseMapFile(file);
    if (!decoded) {
        fail(path, info.refusal);
        return false;
    }
    return true;
}

bool readTileSheet(const std::string& path, Image& sheet)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        fail(path, "cannot read the tile sheet");
        return false;
    }
    std::string reason;
    if (!decodeImage(bytes.data(), bytes.size(), sheet, &reason)) {
        fail(path, "the tile sheet is not a readable BMP or PNG image: " + reason);
        return false;
    }
    return true;
}

bool readMapAndSheet(const std::string& mapPath, const std::string& sheetPath, const std::string& noCellsCause,
                     MapDocument& document, Image& sheet)
{
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return false;
    }
    if (document.tiles.cells.empty()) {
        fail(mapPath, noCellsCause);
        return false;
    }
    return readTileSheet(sheetPath, sheet);
}

int writeOutputWith(const std::string& out, const std::function<bool(const ByteSink&)>& produce)
{
    if (out == kStandardStreamName) {
        const bool written = produce([](const std::uint8_t* bytes, std::size_t size) {
            return std::fwrite(bytes, 1, size, stdout) == size;
        });
        return written ? kExitDone : fail("standard output", "cannot write");
    }
    return replaceFileWith(out, produce) ? kExitDone : fail(out, "cannot write the file");
}

int writeOutput(const std::string& out, const std::uint8_t* bytes, std::size_t size)
{
    return writeOutputWith(out, [bytes, size](const ByteSink& sink) { return sink(bytes, size); });
}

int writeOutput(const std::string& out, const std::string& text)
{
    return writeOutput(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
