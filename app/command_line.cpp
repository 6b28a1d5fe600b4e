#include "app/command_line.h"

#include <cerrno>
#include <cstdio>

#include "flows/file_outcome.h"
#include "platform/result.h"

namespace {

constexpr const char* kUsage =
    "Usage: tessellor [MAP]   starts the tile-map editor, opening the \".map\" file MAP when given\n"
    "       tessellor --help | --version\n"
    "\n"
    "Keys in the editor:\n"
    "  Ctrl+Z                  undo the last edit (pen stroke, square, fill or replace)\n"
    "  Ctrl+Shift+Z, Ctrl+Y    redo it\n"
    "  Ctrl+wheel on the map   zoom in (x1, x2, x3) or out, keeping the cell under the pointer\n"
    "  Shift+right drag        take the cells of the rectangle as a stamp: the pen lays it, and\n"
    "                          the pen's drag, the square and the fill paint its pattern\n"
    "  Escape                  leave the stamp (so do a palette click, a right click, New,\n"
    "                          Open and Close)\n"
    "  Ctrl+click with Fill    replace the clicked tile everywhere on the map\n";
constexpr const char* kVersion = "tessellor 0.1\n";

// Writes `text` to standard output and flushes it there: a full disk or a
// closed pipe fails the answer rather than passing for it. An error that the
// write met and the flush no longer reports has left no error number; the
// system's general one stands for it.
int answer(const char* text)
{
    errno = 0;
    const bool written = std::fputs(text, stdout) >= 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && !std::ferror(stdout)) {
        return 0;
    }
    const int error = errno != 0 ? errno : EIO;
    printFailureReason("standard output", systemFailure("cannot write", error).reason);
    return 1;
}

}  // namespace

std::optional<int> answerOption(const std::string& argument)
{
    if (argument == "--help") {
        return answer(kUsage);
    }
    if (argument == "--version") {
        return answer(kVersion);
    }
    return std::nullopt;
}
