#pragma once
// Allocation failures on demand, for the tests of what happens when memory
// runs out. Only in test executables linked with -Wl,--wrap=_Znwm, and only
// for the code linked statically into them (ours, not the toolkit's).

#include <cstddef>

// The next `operator new` of exactly `bytes` bytes throws std::bad_alloc, as
// when memory runs out; later ones succeed again. 0 disarms it.
void failNextAllocationOf(std::size_t bytes);
// The next `operator new` of `bytes` bytes or more throws std::bad_alloc;
// later ones succeed again. 0 disarms it.
void failNextAllocationFrom(std::size_t bytes);
