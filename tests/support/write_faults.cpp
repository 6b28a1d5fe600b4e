#include "tests/support/write_faults.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t gWriteFailureAfter = -1;
std::int64_t gBytesWritten = 0;

bool isRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

void injectWriteFailureAfter(std::int64_t bytes)
{
    gWriteFailureAfter = bytes < 0 ? -1 : bytes;
    gBytesWritten = 0;
}

// The linker sends every call of write here and the real one to __real_write.
extern "C" ssize_t __real_write(int fd, const void* bytes, size_t size);

// Writes up to the limit, then reports a full disk.
extern "C" ssize_t __wrap_write(int fd, const void* bytes, size_t size)
{
    if (gWriteFailureAfter < 0 || !isRegularFile(fd)) {
        return __real_write(fd, bytes, size);
    }
    const std::int64_t left = std::max<std::int64_t>(gWriteFailureAfter - gBytesWritten, 0);
    const std::size_t allowed = std::min<std::size_t>(size, static_cast<std::size_t>(left));
    if (allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = __real_write(fd, bytes, allowed);
    if (written > 0) {
        gBytesWritten += written;
    }
    return written;
}
