#pragma once
// Write failures on demand, for the tests of everything that saves a file.
// Only in test executables that link this library, and only for the code
// linked statically into them: the linker sends their calls of write(2)
// through it.

#include <cstdint>

// The next writes to regular files fail once `bytes` bytes in total have been
// written (a negative value switches the fault off), as on a full disk. The
// fault stays armed, over any number of files, until switched off: the write
// that would pass the limit writes up to it and then fails. Writes to pipes,
// terminals and sockets are never touched.
void injectWriteFailureAfter(std::int64_t bytes);
