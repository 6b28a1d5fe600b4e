#pragma once
// Time that passes at once, or not at all, for the tests of what waits for
// time to pass. Only in test executables that link this library, and only for
// the code linked statically into them (ours, not the toolkit's): the linker
// sends their readings of std::chrono::steady_clock through it.

#include <chrono>

// From now on every reading comes `leap` later than the one before, on top of
// the time that really passed; a zero leap stops the leaps, and the time
// gained stays, so the clock never goes back. Ends a stop.
void leapSteadyClock(std::chrono::nanoseconds leap);

// From now on no time passes, however long the work takes: every reading
// gives the time of this call, until leapSteadyClock.
void stopSteadyClock();
