/*
 * Turns a file write's outcome into what the user sees: a message box and a standard-error reason
 * on failure, the completion sound on success.
 */
#include "flows/file_outcome.h"

#include <cstdio>
#include <new>

#include "shell/ui.h"

void printFailureReason(const std::string& file, const std::string& reason)
{
    std::fprintf(stderr, "tessellor: %s: %s\n", file.c_str(), reason.c_str());
    std::fflush(stderr);
}

bool writeFileAndTell(const std::string& path, const std::function<Result()>& write,
                      const std::string& failureText)
{
    Result written;
    try {
        written = write();
    } catch (const std::bad_alloc&) {
        written = failure("cannot write the file: not enough memory");
    }
    if (!written) {
        messageBox("OpenFile() error", failureText, MessageButtons::Ok);
        printFailureReason(path, written.reason);
        return false;
    }
    playDing();
    return true;
}
