/*
 * Reads maps by mapping the file and decoding the mapped bytes, reads images and tile sheets whole
 * into memory, and writes outputs either to standard output or through replaceFileWith. While a
 * map is mapped, a SIGBUS handler is installed and the mapped path sits in a file-scope pointer,
 * so mapMapFile and releaseMapFile must bracket every read of the mapped bytes. Failures are
 * reported here before a false or failed status returns, so callers only pass the status on. Both
 * writeOutput overloads lead into writeOutputWith, and standard output is finished by
 * endStandardOutput.
 */
#include "cli/map_access.h"

#include <cerrno>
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
    // Each piece goes out with a raw write whose result is discarded, since the handler can do
    // nothing about it. _exit then ends the process without running exit handlers or flushing
    // stdio buffers.
    for (const char* text : {"tessellor-cli: ", gMappedPath, ": ", kFileShrankReason, "\n"}) {
        (void)!::write(STDERR_FILENO, text, std::strlen(text));
    }
    ::_exit(kExitFailed);
}

}  // namespace

bool mapMapFile(const std::string& path, MappedFile& file)
{
    if (Result mapped = mapWholeFile(path, file); !mapped) {
        fail(path, mapped.reason);
        return false;
    }
    if (file.size == 0) {
        fail(path, "the file is empty, so it holds no map");
        return false;
    }
    // gMappedPath points into the caller's string, so `path` must outlive the mapping until
    // releaseMapFile. It is set before the handler is installed, so the handler finds it set.
    gMappedPath = path.c_str();
    std::signal(SIGBUS, onBusError);
    return true;
}

void releaseMapFile(MappedFile& file)
{
    // Undoes mapMapFile in reverse order: the default SIGBUS action comes back before the path is
    // cleared and the bytes are unmapped.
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
    const Result decoded = decodeMapFile(file.data, file.size, document, &info);
    // Released before the result is checked, so the mapping and the handler end on both the
    // success and the failure path.
    releaseMapFile(file);
    if (!decoded) {
        fail(path, decoded.reason);
        return false;
    }
    return true;
}

bool readImage(const std::string& path, const std::string& what, Image& image)
{
    std::vector<std::uint8_t> bytes;
    if (Result read = readWholeFile(path, bytes); !read) {
        fail(path, read.reason);
        return false;
    }
    // The file is read whole first; decodeImage then works on the bytes in memory, and its reason
    // is prefixed with `what` for the report.
    if (Result decoded = decodeImage(bytes.data(), bytes.size(), image); !decoded) {
        fail(path, what + " is not a readable BMP or PNG image: " + decoded.reason);
        return false;
    }
    return true;
}

bool readTileSheet(const std::string& path, Image& sheet)
{
    return readImage(path, "the tile sheet", sheet);
}

bool readMapAndSheet(const std::string& mapPath, const std::string& sheetPath, const std::string& noCellsCause,
                     MapDocument& document, Image& sheet)
{
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return false;
    }
    // A map can decode with no cells. It is refused with the caller's cause before the sheet is
    // read, so no sheet error is reported for such a map.
    if (document.tiles.cells.empty()) {
        fail(mapPath, noCellsCause);
        return false;
    }
    return readTileSheet(sheetPath, sheet);
}

int writeOutputWith(const std::string& out, const std::function<bool(const ByteSink&)>& produce)
{
    if (out == kStandardStreamName) {
        int error = 0;
        const bool written = produce([&error](const std::uint8_t* bytes, std::size_t size) {
            // errno is cleared so that a value left from an earlier call is not taken for this
            // write's error. Only the first failure is kept, and EIO stands in when fwrite sets no
            // errno.
            errno = 0;
            const bool whole = std::fwrite(bytes, 1, size, stdout) == size;
            if (!whole && error == 0) {
                error = errno != 0 ? errno : EIO;
            }
            return whole;
        });
        // When the producer returns false but no write failed, error is still 0 and ENOMEM is
        // reported.
        return written ? endStandardOutput() : failStandardOutput(error != 0 ? error : ENOMEM);
    }
    if (Result written = replaceFileWith(out, produce); !written) {
        return fail(out, written.reason);
    }
    return kExitDone;
}

int writeOutput(const std::string& out, const std::uint8_t* bytes, std::size_t size)
{
    // The lambda holds only the pointer and size; the bytes must stay valid until this call
    // returns, since the sink is run within it.
    return writeOutputWith(out, [bytes, size](const ByteSink& sink) { return sink(bytes, size); });
}

int writeOutput(const std::string& out, const std::string& text)
{
    // The text's bytes are written as they are, without a terminating null.
    return writeOutput(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int endStandardOutput()
{
    // What is still buffered is written now, so that its failure is reported
    // by the command that wrote it. An error that an earlier write met has
    // left no error number; the system's general one stands for it.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // ferror also catches an error that an earlier fwrite left on the stream when this flush
    // itself succeeds.
    if (!flushed || std::ferror(stdout)) {
        return failStandardOutput(errno != 0 ? errno : EIO);
    }
    return kExitDone;
}
