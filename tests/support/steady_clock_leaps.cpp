#include "tests/support/steady_clock_leaps.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<std::int64_t> gLeap{0};    // nanoseconds added at each reading
std::atomic<std::int64_t> gGained{0};  // nanoseconds added so far

}  // namespace

void leapSteadyClock(std::chrono::nanoseconds leap)
{
    gLeap = leap.count();
}

// The linker sends every call of std::chrono::steady_clock::now() here and
// the real one to __real_.... Readings may come from several threads.
extern "C" std::chrono::steady_clock::time_point __real__ZNSt6chrono3_V212steady_clock3nowEv();

extern "C" std::chrono::steady_clock::time_point __wrap__ZNSt6chrono3_V212steady_clock3nowEv()
{
    const std::int64_t leap = gLeap;
    const std::int64_t gained = gGained.fetch_add(leap) + leap;
    return __real__ZNSt6chrono3_V212steady_clock3nowEv() + std::chrono::nanoseconds(gained);
}
