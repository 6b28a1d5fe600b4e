#include "tests/support/write_faults.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include "platform/files.h"

namespace {

std::int64_t gWriteFailureAfter = -1;
std::int64_t gBytesWritten = 0;

// Writes up to the limit, then reports a full disk.
long writeUntilLimit(int fd, const void* bytes, std::size_t size)
{
    const std::int64_t left = std::max<std::int64_t>(gWriteFailureAfter - gBytesWritten, 0);
    const std::size_t allowed = std::min<std::size_t>(size, static_cast<std::size_t>(left));
    if (allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::write(fd, bytes, allowed);
    if (written > 0) {
        gBytesWritten += written;
    }
    return static_cast<long>(written);
}

}  // namespace

void injectWriteFailureAfter(std::int64_t bytes)
{
    gWriteFailureAfter = bytes < 0 ? -1 : bytes;
    gBytesWritten = 0;
    setFileWriteFunction(bytes < 0 ? nullptr : writeUntilLimit);
}
