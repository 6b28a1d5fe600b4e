#pragma once
// Write failures on demand, for the tests of everything that saves a file.

#include <cstdint>

// The next writes of replaceFile fail once `bytes` bytes in total have been
// written (a negative value switches the fault off). The fault stays armed,
// over any number of replaceFile calls, until switched off: the write that
// would pass the limit writes up to it and then fails.
void injectWriteFailureAfter(std::int64_t bytes);
