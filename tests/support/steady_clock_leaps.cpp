#include "tests/support/steady_clock_leaps.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<std::int64_t> gLeap{0};     // nanoseconds added at each reading
std::atomic<std::int64_t> gGained{0};   // nanoseconds added so far
std::atomic<bool> gStopped{false};
std::atomic<std::int64_t> gStoppedAt{0};  // the reading while stopped, in nanoseconds

}  // namespace

// The linker sends every call of std::chrono::steady_clock::now() here and
// the real one to __real_.... Readings may come from several threads.
extern "C" std::chrono::steady_clock::time_point __real__ZNSt6chrono3_V212steady_clock3nowEv();

extern "C" std::chrono::steady_clock::time_point __wrap__ZNSt6chrono3_V212steady_clock3nowEv()
{
    if (gStopped) {
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(gStoppedAt));
    }
    const std::int64_t leap = gLeap;
    const std::int64_t gained = gGained.fetch_add(leap) + leap;
    return __real__ZNSt6chrono3_V212steady_clock3nowEv() + std::chrono::nanoseconds(gained);
}

void leapSteadyClock(std::chrono::nanoseconds leap)
{
    gLeap = leap.count();
    gStopped = false;
}

void stopSteadyClock()
{
    gLeap = 0;
    gStoppedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     __wrap__ZNSt6chrono3_V212steady_clock3nowEv().time_since_epoch())
                     .count();
    gStopped = true;
}
